/*
 * Keeps preferences in memory and sends changed ones to the storage in batches. Setters go through
 * set_entry(), which updates a slot and queues it once; commit() builds a batch from the queues
 * and empties them only when the storage accepts it, or when there is none.
 */
#include "platform/pref_store.h"

#include <utility>

namespace pingxi {

PrefStore::PrefStore(std::unique_ptr<PrefStorage> storage) : storage_(std::move(storage))
{
    if (!storage_)
        return;
    PrefValues stored = storage_->load();
    // Loaded slots start present and not pending, so they are not written back until they change.
    for (auto& [key, value] : stored.ints)
        ints_.values.insert_or_assign(std::move(key), Slot<int>{value});
    for (auto& [key, value] : stored.texts)
        texts_.values.insert_or_assign(std::move(key), Slot<std::string>{std::move(value)});
}

PrefStore::~PrefStore() { commit(); }

int PrefStore::get_int(std::string_view key, int default_value) const
{
    auto found = ints_.values.find(key);
    return found == ints_.values.end() || !found->second.present ? default_value : found->second.value;
}

std::string PrefStore::get_text(std::string_view key, std::string_view default_value) const
{
    auto found = texts_.values.find(key);
    return found == texts_.values.end() || !found->second.present ? std::string(default_value) : found->second.value;
}

PrefStore::IntKey PrefStore::int_key(std::string_view key)
{
    auto found = ints_.values.find(key);
    if (found == ints_.values.end())
        found = ints_.values.emplace(std::string(key), Slot<int>{0, false, false}).first;
    return IntKey(&*found);
}

int PrefStore::get_int(IntKey key, int default_value) const
{
    const auto& slot = static_cast<const Map<int>::value_type*>(key.entry_)->second;
    return slot.present ? slot.value : default_value;
}

void PrefStore::set_int(IntKey key, int value) { set_entry(ints_, *static_cast<Map<int>::value_type*>(key.entry_), value); }

void PrefStore::set_int(std::string_view key, int value) { set(ints_, key, value); }

void PrefStore::set_text(std::string_view key, std::string_view value) { set(texts_, key, value); }

template <class Value, class Given>
void PrefStore::set(Keys<Value>& keys, std::string_view key, const Given& value)
{
    auto found = keys.values.find(key);
    if (found == keys.values.end())
        found = keys.values.emplace(std::string(key), Slot<Value>{Value(value), false, false}).first;
    set_entry(keys, *found, value);
}

template <class Value, class Given>
void PrefStore::set_entry(Keys<Value>& keys, typename Map<Value>::value_type& entry, const Given& value)
{
    Slot<Value>& slot = entry.second;
    // Many components write the same value every frame; that is no change.
    if (slot.present && slot.value == value)
        return;
    slot.value = value;
    slot.present = true;
    // Queued once however often it changes: set to 1, 2 and 3 before a commit, a key has one
    // entry, and commit() reads the 3.
    if (!slot.pending) {
        slot.pending = true;
        keys.pending.push_back(&entry);
    }
}

template <class Value>
void PrefStore::settle(Keys<Value>& keys)
{
    for (auto* entry : keys.pending)
        entry->second.pending = false;
    keys.pending.clear();
}

void PrefStore::commit()
{
    if (ints_.pending.empty() && texts_.pending.empty())
        return;
    if (storage_) {
        batch_ints_.clear();
        for (const auto* entry : ints_.pending)
            batch_ints_.push_back({entry->first, entry->second.value});
        batch_texts_.clear();
        for (const auto* entry : texts_.pending)
            batch_texts_.push_back({entry->first, entry->second.value});
        saving_fails_ = !storage_->write(PrefBatch{batch_ints_, batch_texts_});
        // Flags and queues stay as they are, so the next commit sends these keys again, with
        // whatever values they hold by then.
        if (saving_fails_)
            return;
    }
    // Reached without a storage too, so that a memory-only store's queues do not keep old entries.
    settle(ints_);
    settle(texts_);
}

} // namespace pingxi
