#pragma once

#include "platform/pref_storage.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pingxi {

// The progress keys: integer and text values by key, a default when a key is
// missing. Integer and text keys are separate name spaces. Every value lives
// in memory; the keys changed since the last commit() go to the storage in one
// batch, which the frame loop asks for at the end of every frame.
class PrefStore {
public:
    // Keeps values in memory only.
    PrefStore() = default;
    // Loads every stored value first; a null storage means memory only.
    explicit PrefStore(std::unique_ptr<PrefStorage> storage);
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;
    // Commits what is still pending, so that a clean exit loses nothing.
    ~PrefStore();

    int get_int(std::string_view key, int default_value) const;
    void set_int(std::string_view key, int value);

    // An integer key looked up once and held by what reads it every frame:
    // reads and writes through it go straight to its value, without hashing
    // its name. It stays good for the store's life; a key that has no value
    // yet reads as the default until one is set.
    class IntKey {
    public:
        IntKey() = default;
        bool is_set() const { return entry_ != nullptr; }

    private:
        friend class PrefStore;
        explicit IntKey(void* entry) : entry_(entry) {}
        void* entry_ = nullptr;
    };
    IntKey int_key(std::string_view key);
    int get_int(IntKey key, int default_value) const;
    void set_int(IntKey key, int value);
    std::string get_text(std::string_view key, std::string_view default_value) const;
    void set_text(std::string_view key, std::string_view value);

    // Hands the changed keys to the storage in one batch. When the storage
    // refuses it they stay pending and go with the next commit.
    void commit();
    // True while the storage refuses the changes (a full disk, a file that
    // became read-only): the player's progress is then not being saved.
    bool saving_fails() const { return saving_fails_; }

private:
    template <class Value>
    struct Slot {
        Value value;
        bool pending = false;
        // False for a key held before it has a value: it reads as missing.
        bool present = true;
    };

    // Lets a per-frame lookup by string_view find its key without building a string.
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    template <class Value>
    using Map = std::unordered_map<std::string, Slot<Value>, KeyHash, std::equal_to<>>;

    // Map nodes never move, so the pending lists can point at them.
    template <class Value>
    struct Keys {
        Map<Value> values;
        std::vector<typename Map<Value>::value_type*> pending;
    };

    template <class Value, class Given>
    static void set(Keys<Value>& keys, std::string_view key, const Given& value);
    template <class Value, class Given>
    static void set_entry(Keys<Value>& keys, typename Map<Value>::value_type& entry, const Given& value);
    template <class Value>
    static void settle(Keys<Value>& keys);

    std::unique_ptr<PrefStorage> storage_;
    Keys<int> ints_;
    Keys<std::string> texts_;
    // Reused by every commit so that a steady frame loop does not allocate.
    std::vector<PrefInt> batch_ints_;
    std::vector<PrefText> batch_texts_;
    bool saving_fails_ = false;
};

} // namespace pingxi
