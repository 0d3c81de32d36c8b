#include "platform/web/local_storage_prefs.h"

#include "platform/log.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace pingxi {
namespace {

using Json = nlohmann::json;

// 1 with the item's text in *out (malloc'd, null when there is none), 0 when
// localStorage cannot be used (private mode, storage switched off).
EM_JS(int, storage_read, (const char* key, char** out), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(key));
        HEAPU32[out >> 2] = text === null ? 0 : allocateUTF8(text);
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1 when the item now holds the text; 0 when the browser refused (quota).
EM_JS(int, storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

// The tab opened last owns the progress: it puts its mark in `key` + ".tab",
// and a tab whose mark is gone writes nothing more, so that an old tab cannot
// put older progress over newer; its page asks the player to reload it.
EM_JS(void, storage_claim, (const char* key), {
    const mark = UTF8ToString(key) + ".tab";
    const me = String(Date.now()) + "-" + String(Math.random()).slice(2);
    Module.pingxiPrefsMark = {item: mark, me: me};
    try {
        window.localStorage.setItem(mark, me);
    } catch (e) {
    }
    window.addEventListener("storage", (event) => {
        if (event.key === mark && event.newValue !== me)
            Module.pingxiPrefsOwnerSeen();
    });
    Module.pingxiPrefsOwnerSeen = () => {
        const message = document.getElementById("pingxi-message");
        if (message && !Module.pingxiPrefsStale) {
            message.textContent = "遊戲已在另一個分頁開啟。這一頁的進度不會再儲存，請改用新的分頁，或重新整理這一頁。";
            message.hidden = false;
        }
        Module.pingxiPrefsStale = true;
    };
});

// 1 once another tab has taken the progress over.
EM_JS(int, storage_taken_over, (), {
    const mark = Module.pingxiPrefsMark;
    try {
        if (window.localStorage.getItem(mark.item) !== mark.me)
            Module.pingxiPrefsOwnerSeen();
    } catch (e) {
    }
    return Module.pingxiPrefsStale ? 1 : 0;
});

bool read_item(const char* key, std::string& text, bool& present)
{
    char* raw = nullptr;
    if (!storage_read(key, &raw))
        return false;
    present = raw != nullptr;
    if (raw) {
        text = raw;
        std::free(raw);
    }
    return true;
}

} // namespace

std::unique_ptr<LocalStoragePrefs> LocalStoragePrefs::open(Log& log)
{
    std::string text;
    bool present = false;
    if (!read_item(item, text, present)) {
        log.error("the page may not use localStorage: progress is kept only until the page closes");
        return nullptr;
    }
    std::unique_ptr<LocalStoragePrefs> storage(new LocalStoragePrefs(log));
    storage_claim(item);
    if (!present)
        return storage;
    const Json stored = Json::parse(text, nullptr, false);
    const bool ours = stored.is_object() && stored.contains("ints") && stored["ints"].is_object()
        && stored.contains("texts") && stored["texts"].is_object();
    if (!ours) {
        const std::string aside = std::string(item) + ".damaged";
        storage_write(aside.c_str(), text.c_str());
        // Found once: the next start reads a whole, empty store, even when
        // nothing is saved before the tab is closed.
        storage_write(item, R"({"ints":{},"texts":{}})");
        log.error(std::string("the stored progress is damaged; kept aside as ") + aside + ", starting afresh");
        return storage;
    }
    for (const auto& [key, value] : stored["ints"].items())
        if (value.is_number_integer())
            storage->ints_[key] = value.get<int>();
    for (const auto& [key, value] : stored["texts"].items())
        if (value.is_string())
            storage->texts_[key] = value.get<std::string>();
    return storage;
}

PrefValues LocalStoragePrefs::load()
{
    PrefValues values;
    values.ints.assign(ints_.begin(), ints_.end());
    values.texts.assign(texts_.begin(), texts_.end());
    return values;
}

bool LocalStoragePrefs::write(const PrefBatch& batch)
{
    if (storage_taken_over()) {
        if (!failing_)
            log_.error("the game was opened in another tab, which keeps the progress now: this tab saves nothing more");
        failing_ = true;
        return false;
    }
    auto ints = ints_;
    auto texts = texts_;
    for (const PrefInt& change : batch.ints)
        ints.insert_or_assign(std::string(change.key), change.value);
    for (const PrefText& change : batch.texts)
        texts.insert_or_assign(std::string(change.key), std::string(change.value));
    const Json stored{{"ints", ints}, {"texts", texts}};
    if (!storage_write(item, stored.dump(-1, ' ', false, Json::error_handler_t::replace).c_str())) {
        if (!failing_)
            log_.error("cannot keep the progress in localStorage (the browser refused the write)");
        failing_ = true;
        return false;
    }
    if (failing_)
        log_.info("progress is kept in localStorage again");
    failing_ = false;
    ints_ = std::move(ints);
    texts_ = std::move(texts);
    return true;
}

} // namespace pingxi
