#pragma once

#include "platform/pref_storage.h"

#include <map>
#include <memory>
#include <string>

namespace pingxi {

class Log;

// Progress keys in the browser's localStorage, all of them as one JSON item:
// a frame's batch replaces the item in one synchronous setItem, so a closed
// tab keeps every frame that was committed and nothing of one that was not.
// The tab opened last keeps the progress: an older tab of the game saves
// nothing more once a newer one is open (and its page says so), so that it
// cannot overwrite newer progress.
class LocalStoragePrefs final : public PrefStorage {
public:
    static constexpr const char* item = "pingxi.prefs";

    // Reads the item. An item that is not ours is kept aside under
    // `item` + ".damaged", the log says so, and the store starts empty.
    // Null, after saying so in the log, when the page may not use
    // localStorage; the game then keeps its keys in memory only.
    static std::unique_ptr<LocalStoragePrefs> open(Log& log);

    PrefValues load() override;
    bool write(const PrefBatch& batch) override;

private:
    explicit LocalStoragePrefs(Log& log) : log_(log) {}

    Log& log_;
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> texts_;
    // Set while writes fail, so that the log says it once, not every frame.
    bool failing_ = false;
};

} // namespace pingxi
