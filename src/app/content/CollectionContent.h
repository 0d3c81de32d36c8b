#pragma once

#include "collection/Item.h"
#include "collection/Polaroid.h"

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pingxi {

class ArtBook;

// The items and photographs of the story, read from the content folder's
// items.json and polaroids.json: each file an array of entries whose keys
// are the asset's fields. An item gives "ID", "Name", "Date" and
// "FileType"; a photograph gives "ID", "Story", the names of its "Photo"
// and "LockPhoto" pictures in the art book, and the words of its
// "HandWrite" title, which the art book letters.
class CollectionContent {
public:
    static constexpr std::string_view items_file = "items.json";
    static constexpr std::string_view polaroids_file = "polaroids.json";

    // Null, with `error` naming the file and the entry at fault, when a file
    // cannot be read or an entry is wrong; nothing is half loaded.
    static std::unique_ptr<CollectionContent> load(const std::filesystem::path& content_dir, ArtBook& art, std::string& error);

    CollectionContent(const CollectionContent&) = delete;
    CollectionContent& operator=(const CollectionContent&) = delete;

    // The asset with this ID, null when there is none. Components keep these
    // pointers: the assets stay where they are for the life of the content.
    Item* item(std::string_view id);
    Polaroid* polaroid(std::string_view id);
    const std::deque<Item>& items() const { return items_; }
    const std::deque<Polaroid>& polaroids() const { return polaroids_; }

private:
    CollectionContent() = default;

    std::deque<Item> items_;
    std::deque<Polaroid> polaroids_;
};

} // namespace pingxi
