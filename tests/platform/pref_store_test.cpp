/*
 * Checks PrefStore against a storage that records each batch it is handed, and checks that
 * per-frame reads take no heap memory. Values are set and read by name or through a held key, and
 * commit(), or the store's destruction, passes the changed ones to the storage. The record lives
 * outside the storage because the store owns and destroys that. For the allocation checks the file
 * replaces the global operator new and delete with versions that count on the calling thread.
 */
#include "platform/pref_store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations, so that a test can show a per-frame read takes none.
namespace {
// One count per thread, so allocations on other threads do not disturb a test and no lock is
// needed.
thread_local long allocation_count = 0;

// Uses malloc() because calling new here would recurse. A size of 0 is raised to 1, since
// malloc(0) may return null, which the callers take for a lack of memory.
void* counted_allocation(std::size_t size) noexcept
{
    ++allocation_count;
    return std::malloc(size ? size : 1);
}
} // namespace

// This replacement holds for the whole program the file is linked into, not just for these tests.
void* operator new(std::size_t size)
{
    if (void* block = counted_allocation(size))
        return block;
    throw std::bad_alloc();
}
// Goes through the single-object form, so an array is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
// Blocks come from malloc(), so every form of delete has to give them back with free().
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace pingxi {
namespace {

// What a storage was handed, kept outside the storage so that it can be read
// after the store (which owns the storage) is gone.
struct Written {
    // Each accepted write adds one entry here and one to text_batches, so the same index in both
    // belongs to the same batch.
    std::vector<std::map<std::string, int>> int_batches;
    std::vector<std::map<std::string, std::string>> text_batches;
    // How many of the next writes are to be refused; each refusal uses up one.
    int refusals_left = 0;
};

class RecordingStorage final : public PrefStorage {
public:
    RecordingStorage(Written& written, PrefValues stored = {}) : written_(written), stored_(std::move(stored)) {}

    // Moves the initial values out, so they are meant to be loaded once.
    PrefValues load() override { return std::move(stored_); }
    bool write(const PrefBatch& batch) override
    {
        // A refused batch is not recorded, so the lists hold only what was accepted.
        if (written_.refusals_left > 0) {
            --written_.refusals_left;
            return false;
        }
        auto& ints = written_.int_batches.emplace_back();
        // Copies keys and values into strings of its own, so the record does not depend on the
        // batch after the call.
        for (const auto& entry : batch.ints)
            ints.emplace(entry.key, entry.value);
        auto& texts = written_.text_batches.emplace_back();
        for (const auto& entry : batch.texts)
            texts.emplace(entry.key, entry.value);
        return true;
    }

private:
    Written& written_;
    PrefValues stored_;
};

TEST(PrefStore, MissingKeysReadAsTheDefaultGiven)
{
    PrefStore prefs;
    prefs.set_int("Present", 3);
    prefs.set_text("Greeting", "hi");
    EXPECT_EQ(prefs.get_int("MissionTutorial1", 0), 0);
    EXPECT_EQ(prefs.get_int("MissionTutorial1", -7), -7);
    EXPECT_EQ(prefs.get_text("LoginAccount", ""), "");
    EXPECT_EQ(prefs.get_text("LoginAccount", "typed"), "typed");
}

TEST(PrefStore, IntegerAndTextKeysAreSeparate)
{
    PrefStore prefs;
    prefs.set_int("Shared", 5);
    EXPECT_EQ(prefs.get_text("Shared", "none"), "none");
    prefs.set_text("Shared", "five");
    EXPECT_EQ(prefs.get_int("Shared", 0), 5);
    EXPECT_EQ(prefs.get_text("Shared", ""), "five");

    // A text that looks like a number is not converted: the integer read still gives its default.
    prefs.set_text("OnlyText", "12");
    EXPECT_EQ(prefs.get_int("OnlyText", 0), 0);
}

TEST(PrefStore, ASetIsVisibleToTheNextGet)
{
    PrefStore prefs;
    prefs.set_int("MissionPingXi03", 1);
    EXPECT_EQ(prefs.get_int("MissionPingXi03", 0), 1);
    prefs.set_int("MissionPingXi03", 2);
    EXPECT_EQ(prefs.get_int("MissionPingXi03", 0), 2);
    prefs.set_text("ChatMessenger1", "N>你好");
    // An empty text is a value like any other, so the default must not take its place.
    prefs.set_text("ChatMessenger1", "");
    EXPECT_EQ(prefs.get_text("ChatMessenger1", "default"), "");
    prefs.commit();
    EXPECT_EQ(prefs.get_int("MissionPingXi03", 0), 2);
}

TEST(PrefStore, StartsFromWhatTheStorageHolds)
{
    Written written;
    PrefValues stored;
    stored.ints = {{"MissionTutorial1", 2}};
    stored.texts = {{"LoginAccount", "nor"}};
    {
        PrefStore prefs(std::make_unique<RecordingStorage>(written, std::move(stored)));
        EXPECT_EQ(prefs.get_int("MissionTutorial1", 0), 2);
        EXPECT_EQ(prefs.get_text("LoginAccount", ""), "nor");
        // Writing back what was loaded is no change.
        prefs.set_int("MissionTutorial1", 2);
        prefs.commit();
    }
    // Checked after the store is gone, so neither the commit nor the destruction wrote anything.
    EXPECT_TRUE(written.int_batches.empty());
}

TEST(PrefStore, CommitHandsOverOnlyTheKeysChangedSinceTheLastOne)
{
    using Ints = std::map<std::string, int>;
    using Texts = std::map<std::string, std::string>;
    Written written;
    PrefStore prefs(std::make_unique<RecordingStorage>(written));

    prefs.set_int("A", 1);
    prefs.set_int("B", 2);
    // Only the last value set before a commit counts: the batch has A as 3, with no trace of 1.
    prefs.set_int("A", 3);
    prefs.set_text("C", "c");
    prefs.commit();
    ASSERT_EQ(written.int_batches.size(), 1u);
    EXPECT_EQ(written.int_batches[0], (Ints{{"A", 3}, {"B", 2}}));
    EXPECT_EQ(written.text_batches[0], (Texts{{"C", "c"}}));

    prefs.commit();
    // Setting the value a key already has does not mark it as changed, so the commit after it has
    // nothing to write.
    prefs.set_int("B", 2);
    prefs.set_text("C", "c");
    prefs.commit();
    EXPECT_EQ(written.int_batches.size(), 1u) << "a commit with nothing changed wrote a batch";

    prefs.set_int("B", 4);
    prefs.commit();
    ASSERT_EQ(written.int_batches.size(), 2u);
    EXPECT_EQ(written.int_batches[1], (Ints{{"B", 4}}));
    // A batch with integers alone still adds an empty map of texts.
    EXPECT_TRUE(written.text_batches[1].empty());
}

// A key held for its per-frame reads is the key by its name, before and
// after it has a value, and its writes are committed like any other.
TEST(PrefStore, AHeldKeyIsTheKeyByItsName)
{
    Written written;
    PrefStore prefs(std::make_unique<RecordingStorage>(written, PrefValues{{{"Stored", 5}}, {}}));
    const PrefStore::IntKey stored = prefs.int_key("Stored");
    const PrefStore::IntKey fresh = prefs.int_key("Fresh");
    EXPECT_EQ(prefs.get_int(stored, 0), 5);
    EXPECT_EQ(prefs.get_int(fresh, 7), 7) << "held before it has a value";
    EXPECT_EQ(prefs.get_int("Fresh", 8), 8) << "holding a key gives it no value";
    prefs.commit();
    EXPECT_TRUE(written.int_batches.empty()) << "holding a key is no change";

    // Zero is still a change for a key that had no value, and from here on the default is no
    // longer used.
    prefs.set_int(fresh, 0);
    EXPECT_EQ(prefs.get_int("Fresh", 9), 0);
    prefs.set_int("Stored", 6);
    EXPECT_EQ(prefs.get_int(stored, 0), 6);
    prefs.set_int(stored, 6);
    prefs.commit();
    ASSERT_EQ(written.int_batches.size(), 1u);
    EXPECT_EQ(written.int_batches[0], (std::map<std::string, int>{{"Fresh", 0}, {"Stored", 6}}));

    // Compares against the count so far, since the lines above have allocated freely.
    const long before = allocation_count;
    EXPECT_EQ(prefs.get_int(fresh, 1), 0);
    EXPECT_EQ(allocation_count, before);
}

TEST(PrefStore, ARefusedBatchGoesAgainWithTheNextCommit)
{
    Written written;
    // The first commit is refused, so A must stay pending and arrive together with B in the
    // second.
    written.refusals_left = 1;
    PrefStore prefs(std::make_unique<RecordingStorage>(written));
    prefs.set_int("A", 1);
    prefs.commit();
    EXPECT_TRUE(written.int_batches.empty());

    prefs.set_text("B", "b");
    prefs.commit();
    ASSERT_EQ(written.int_batches.size(), 1u);
    EXPECT_EQ(written.int_batches[0].at("A"), 1);
    EXPECT_EQ(written.text_batches[0].at("B"), "b");
}

TEST(PrefStore, LeavingCommitsWhatIsPending)
{
    Written written;
    {
        PrefStore prefs(std::make_unique<RecordingStorage>(written));
        // No commit() follows: the write has to come from the store's destructor at the end of the
        // block.
        prefs.set_int("InMission2", 0);
    }
    ASSERT_EQ(written.int_batches.size(), 1u);
    EXPECT_EQ(written.int_batches[0].at("InMission2"), 0);
}

TEST(PrefStore, FrameReadsAndIdleCommitsDoNotAllocate)
{
    Written written;
    PrefStore prefs(std::make_unique<RecordingStorage>(written));
    // Longer than the short-string buffer, so a temporary std::string would allocate.
    prefs.set_int("MissionTutorial1", 1);
    prefs.commit();

    allocation_count = 0;
    // Covers a key that exists and one that does not, adding 1 and 0. The results are checked only
    // after the last counted call, so the sum can be tested without checks in between.
    int sum = prefs.get_int("MissionTutorial1", 0) + prefs.get_int("MissionPingXi01_NeverWritten", 0);
    prefs.set_int("MissionTutorial1", 1);
    prefs.commit();
    EXPECT_EQ(allocation_count, 0);
    EXPECT_EQ(sum, 1);
}

} // namespace
} // namespace pingxi
