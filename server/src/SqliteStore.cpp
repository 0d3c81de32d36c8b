/*
 * Serves the store from one SQLite file, with separate connections for reading, writing and
 * checkpointing. A write is wrapped as a callable and queued, and its caller blocks on a future
 * until the commit thread has run it and committed the batch it fell in. Reads bypass the queue
 * and run on the caller's own thread with a pooled connection. Once the commit thread has started,
 * no other thread uses the writer connection, which is why it needs no lock.
 */
#include "SqliteStore.h"

#include "Transaction.h"

#include <optional>
#include <type_traits>

namespace pingxi::tables {

SqliteStore::SqliteStore(const std::filesystem::path& file, std::size_t readers)
    : writer_(file)
    , readers_(readers, [file] { return std::make_unique<SqliteConnection>(file); })
    , checkpointer_(file)
{
    writer_.create_schema();
    // By default SQLite checkpoints inside a commit once the WAL has grown enough. With that off,
    // commits stay short, but the loop on checkpointer_ is then what keeps the WAL from growing
    // without end.
    writer_.exec("PRAGMA wal_autocheckpoint = 0");
    checkpoints_ = std::jthread([this](std::stop_token stop) { checkpoint_until_stopped(stop); });
    // Started last, after the schema work above has finished with writer_ on this thread.
    commits_ = std::jthread([this](std::stop_token stop) { commit_until_stopped(stop); });
}

void SqliteStore::checkpoint_until_stopped(std::stop_token stop)
{
    constexpr auto interval = std::chrono::milliseconds(250);
    std::unique_lock lock(checkpoint_mutex_);
    for (;;) {
        // The predicate is constantly false, so the wait ends after the interval or at once on a
        // stop request; the check below tells the two apart.
        checkpoint_wait_.wait_for(lock, stop, interval, [] { return false; });
        if (stop.stop_requested())
            return;
        try {
            checkpointer_.exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StoreFailure&) {
            // Busy or failed: the WAL keeps every commit, the next round retries.
        }
    }
}

// Only the address of `work` is queued. It stays valid because this call does not return before
// the promise is answered, which happens after the last use of `work`.
void SqliteStore::submit(const std::function<void(SqliteConnection&)>& work)
{
    std::future<void> committed;
    {
        std::lock_guard lock(queue_mutex_);
        queue_.push_back({&work, nullptr, {}});
        // Taken under the lock: once it is released, the commit thread may swap the element out,
        // or another push may move it.
        committed = queue_.back().done.get_future();
    }
    queued_.notify_one();
    committed.get();
}

void SqliteStore::commit_until_stopped(std::stop_token stop)
{
    std::vector<PendingWrite> batch;
    for (;;) {
        {
            std::unique_lock lock(queue_mutex_);
            // Returns when there is work or a stop is requested. On a stop with writes still
            // queued, the queue is not empty, so they are committed first and the thread ends on a
            // later round.
            queued_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (queue_.empty())
                return;
            batch.swap(queue_);
        }
        // While this batch commits, the next one gathers in the queue.
        commit_batch(batch);
        // Answered only after commit_batch has returned, since a COMMIT that fails turns writes
        // that had succeeded into failures.
        for (auto& pending : batch) {
            if (pending.error)
                pending.done.set_exception(pending.error);
            else
                pending.done.set_value();
        }
        batch.clear();
    }
}

void SqliteStore::commit_batch(std::vector<PendingWrite>& batch)
{
    try {
        // Takes the write lock up front, so a busy database shows here, before any work has run,
        // and fails the whole batch alike.
        writer_.exec("BEGIN IMMEDIATE");
    } catch (...) {
        for (auto& pending : batch)
            pending.error = std::current_exception();
        return;
    }
    for (auto& pending : batch) {
        try {
            // With three writes of which the second throws, its savepoint is undone and its error
            // kept, while the first and third still go into the COMMIT.
            writer_.exec("SAVEPOINT write");
            (*pending.work)(writer_);
            writer_.exec("RELEASE write");
        } catch (...) {
            pending.error = std::current_exception();
            try {
                // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE closes
                // it, so that the next write's savepoint does not nest inside it.
                writer_.exec("ROLLBACK TO write");
                writer_.exec("RELEASE write");
            } catch (const StoreFailure&) {
                // The commit below reports what is left.
            }
        }
    }
    try {
        writer_.exec("COMMIT");
    } catch (...) {
        const auto failure = std::current_exception();
        // Overwrites errors of single writes too: nothing in the batch was stored.
        for (auto& pending : batch)
            pending.error = failure;
        try {
            writer_.exec("ROLLBACK");
        } catch (const StoreFailure&) {
            // A failed COMMIT may have ended the transaction already.
        }
    }
}

template <typename Work>
auto SqliteStore::write(Work&& work)
{
    using Result = decltype(work(writer_));
    if constexpr (std::is_void_v<Result>) {
        submit(std::function<void(SqliteConnection&)>(std::forward<Work>(work)));
    } else {
        std::optional<Result> result;
        // Capturing locals by reference works because submit blocks until the work is done. It
        // throws when the write failed, so `result` is set whenever the next line is reached.
        submit([&result, &work](SqliteConnection& c) { result = work(c); });
        return std::move(*result);
    }
}

template <typename Work>
auto SqliteStore::read(Work&& work)
{
    auto reader = readers_.acquire();
    // The transaction gives all statements of `work` one snapshot, even when a commit lands
    // between them.
    return in_transaction(*reader, "BEGIN", std::forward<Work>(work));
}

template <typename Work>
auto SqliteStore::read_one(Work&& work)
{
    auto reader = readers_.acquire();
    return std::forward<Work>(work)(*reader);
}

Json SqliteStore::read_rows(std::string_view table, const Match* match)
{
    return read([&](SqliteConnection& c) { return c.read_rows(table, match); });
}

std::optional<Json> SqliteStore::write_save(const Json& row, SaveWrite write)
{
    // `this->` is needed because the parameter `write` hides the member template of that name.
    return this->write([&](SqliteConnection& c) { return c.write_save(row, write); });
}

void SqliteStore::replace_table(std::string_view table, const Header& header, const Json& rows)
{
    write([&](SqliteConnection& c) { c.replace_table(table, header, rows); });
}

std::optional<Header> SqliteStore::header(std::string_view table)
{
    return read_one([&](SqliteConnection& c) { return c.header(table); });
}

std::vector<TableSummary> SqliteStore::list_tables()
{
    return read_one([](SqliteConnection& c) { return c.list_tables(); });
}

Registration SqliteStore::add_account(std::string_view name, std::string_view password_hash)
{
    const bool created = write([&](SqliteConnection& c) { return c.add_account(name, password_hash); });
    return created ? Registration::created : Registration::taken;
}

std::optional<std::string> SqliteStore::password_hash(std::string_view name)
{
    return read_one([&](SqliteConnection& c) { return c.password_hash(name); });
}

void SqliteStore::replace_password_hash(std::string_view name, std::string_view password_hash)
{
    write([&](SqliteConnection& c) { c.replace_password_hash(name, password_hash); });
}

std::vector<std::string> SqliteStore::account_names()
{
    return read_one([](SqliteConnection& c) { return c.account_names(); });
}

void SqliteStore::add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at)
{
    write([&](SqliteConnection& c) { c.add_session(token_hash, account, expires_at); });
}

std::optional<std::string> SqliteStore::session_account(std::string_view token_hash, std::int64_t now)
{
    return read_one([&](SqliteConnection& c) { return c.session_account(token_hash, now); });
}

void SqliteStore::remove_session(std::string_view token_hash)
{
    write([&](SqliteConnection& c) { c.remove_session(token_hash); });
}

void SqliteStore::remove_expired_sessions(std::int64_t now)
{
    write([&](SqliteConnection& c) { c.remove_expired_sessions(now); });
}

void SqliteStore::keep_newest_sessions(std::string_view account, std::int64_t keep)
{
    write([&](SqliteConnection& c) { c.keep_newest_sessions(account, keep); });
}

} // namespace pingxi::tables
