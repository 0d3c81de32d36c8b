#pragma once

#include "state/ContentTable.h"

#include <optional>
#include <utility>

namespace pingxi {

// The content tables of one game session, parsed as they arrived: each is
// absent until its table's first get-table response. The session owns one;
// while it lives it is the current cache, which the loaders fill and the
// story reads, and when it goes the one before it is current again (with
// none, a cache of the process's own). So a new session starts with no
// tables, as a new process does.
class ContentCache {
public:
    std::optional<ContentTable> NorContent;
    std::optional<ContentTable> NorContent_PingXi;
    std::optional<ContentTable> AnswerContent;
    std::optional<ContentTable> ShopState;
    std::optional<ContentTable> ObjectiveContent;

    ContentCache();
    ~ContentCache();
    ContentCache(const ContentCache&) = delete;
    ContentCache& operator=(const ContentCache&) = delete;

    static ContentCache& current();

private:
    struct ProcessOwn {};
    explicit ContentCache(ProcessOwn) {}
    ContentCache* previous_ = nullptr;
};

// One table of the current session's cache, read as the optional it is
// held in: the face the story has always read the tables through.
class CachedTable {
public:
    explicit constexpr CachedTable(std::optional<ContentTable> ContentCache::*table) : table_(table) {}

    std::optional<ContentTable>& get() const { return ContentCache::current().*table_; }
    operator const std::optional<ContentTable>&() const { return get(); }
    explicit operator bool() const { return get().has_value(); }
    const ContentTable& operator*() const { return *get(); }
    const ContentTable* operator->() const { return &*get(); }
    template <class... Args>
    ContentTable& emplace(Args&&... args) const { return get().emplace(std::forward<Args>(args)...); }
    bool has_value() const { return get().has_value(); }
    void reset() const { get().reset(); }

private:
    std::optional<ContentTable> ContentCache::*table_;
};

} // namespace pingxi
