#include "state/ContentCache.h"

namespace pingxi {

namespace {
ContentCache* current_cache = nullptr;
} // namespace

ContentCache::ContentCache() : previous_(current_cache) { current_cache = this; }

ContentCache::~ContentCache()
{
    // Sessions end in the reverse order of their start.
    if (current_cache == this)
        current_cache = previous_;
}

ContentCache& ContentCache::current()
{
    if (current_cache)
        return *current_cache;
    static ContentCache process_own{ProcessOwn{}};
    return process_own;
}

} // namespace pingxi
