/*
 * Reads the two JSON files of the story into items and photographs, checking every entry before
 * any asset is made from it. EntryReader tests the form of a file and stops at the first fault;
 * load then copies the texts and turns picture names and handwriting into sprites through the art
 * book. Since the reader has already proved each field present and non-empty, the later steps read
 * fields without checking again. Lookups by ID search the loaded lists from the front.
 */
#include "app/content/CollectionContent.h"

#include "app/art/ArtBook.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace pingxi {

namespace {

using Json = nlohmann::json;

// Entries of one file, each checked to be an object with a unique "ID" and
// every field of the asset, each a non-empty text, and no field of another
// name (a misspelt key would otherwise go unseen).
class EntryReader {
public:
    // The field list has to include "ID" itself, because read() refuses any key that is not in it.
    // The views are kept as they are, so they must refer to text that outlives the reader, as
    // string literals do.
    EntryReader(const std::filesystem::path& file, std::vector<std::string_view> fields, std::string& error)
        : file_(file.string()), fields_(std::move(fields)), error_(error)
    {
    }

    // The file's entries, or null with the error set.
    std::optional<Json> read()
    {
        std::ifstream in(file_, std::ios::binary);
        if (!in)
            return fail("cannot be read");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With exceptions off, a syntax error comes back as a discarded value, which the next test
        // turns into an error text.
        Json entries = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (entries.is_discarded())
            return fail("is not valid JSON");
        if (!entries.is_array())
            return fail("must hold an array of entries");
        // Holds each ID with the number of its entry, counted from 1. If entries 1 and 3 are both
        // "A", the second emplace inserts nothing and yields the earlier pair, so the message for
        // entry 3 can name entry 1.
        std::map<std::string, std::size_t, std::less<>> seen;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const Json& entry = entries[i];
            const std::string where = "entry " + std::to_string(i + 1);
            if (!entry.is_object())
                return fail(where + " is not an object");
            const auto id = entry.find("ID");
            if (id == entry.end() || !id->is_string() || id->get_ref<const std::string&>().empty())
                return fail(where + ": \"ID\" must be a non-empty text");
            const std::string& name = id->get_ref<const std::string&>();
            const std::string named = where + " (" + name + ")";
            if (const auto [earlier, fresh] = seen.emplace(name, i + 1); !fresh)
                return fail(named + ": the ID is also that of entry " + std::to_string(earlier->second));
            // Unknown keys are looked for before missing ones, so "Nmae" written for "Name" is
            // reported as the misspelt key and not as a missing "Name".
            for (const auto& [key, value] : entry.items()) {
                if (std::find(fields_.begin(), fields_.end(), key) == fields_.end())
                    return fail(named + ": unknown field \"" + key + "\"");
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                    return fail(named + ": \"" + key + "\" must be a non-empty text");
            }
            for (std::string_view field : fields_)
                if (!entry.contains(field))
                    return fail(named + ": \"" + std::string(field) + "\" is missing");
        }
        return entries;
    }

    // Returning nullopt lets read() set the error and give its empty result in one statement. It
    // is public because load() reports faults in the same form after reading.
    std::nullopt_t fail(const std::string& what)
    {
        error_ = file_ + ": " + what;
        return std::nullopt;
    }

private:
    std::string file_;
    std::vector<std::string_view> fields_;
    std::string& error_;
};

// For entries that read() has accepted; at() and get() would throw on a missing field or one that
// is not text.
std::string text(const Json& entry, const char* field) { return entry.at(field).get<std::string>(); }

} // namespace

std::unique_ptr<CollectionContent> CollectionContent::load(const std::filesystem::path& content_dir, ArtBook& art, std::string& error)
{
    std::unique_ptr<CollectionContent> content(new CollectionContent());

    const auto items = EntryReader(content_dir / items_file, {"ID", "Name", "Date", "FileType"}, error).read();
    if (!items)
        return nullptr;
    for (const Json& entry : *items)
        content->items_.push_back(Item{text(entry, "ID"), text(entry, "Name"), text(entry, "Date"), text(entry, "FileType")});

    const auto polaroids_path = content_dir / polaroids_file;
    // Kept in a variable, unlike the items' reader, because the picture lookup below still reports
    // through it.
    EntryReader polaroids_reader(polaroids_path, {"ID", "Photo", "LockPhoto", "HandWrite", "Story"}, error);
    const auto polaroids = polaroids_reader.read();
    if (!polaroids)
        return nullptr;
    for (std::size_t i = 0; i < polaroids->size(); ++i) {
        const Json& entry = (*polaroids)[i];
        Polaroid polaroid;
        polaroid.ID = text(entry, "ID");
        const std::string named = "entry " + std::to_string(i + 1) + " (" + polaroid.ID + ")";
        // Pairs each field name with the member it fills, so both pictures share one lookup and
        // one error message.
        for (const auto& [field, sprite] : {std::pair{"Photo", &polaroid.Photo}, std::pair{"LockPhoto", &polaroid.LockPhoto}}) {
            *sprite = art.find(text(entry, field));
            if (!*sprite) {
                polaroids_reader.fail(named + ": \"" + field + "\" names no picture of the art book: \"" + text(entry, field) + "\"");
                return nullptr;
            }
        }
        polaroid.HandWrite = &art.handwriting(text(entry, "HandWrite"));
        polaroid.Story = text(entry, "Story");
        content->polaroids_.push_back(std::move(polaroid));
    }
    return content;
}

// Returns the address of the stored element, not of a copy, so changes made through it are seen by
// every other holder.
Item* CollectionContent::item(std::string_view id)
{
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.ID == id; });
    return found == items_.end() ? nullptr : &*found;
}

Polaroid* CollectionContent::polaroid(std::string_view id)
{
    const auto found = std::find_if(polaroids_.begin(), polaroids_.end(), [&](const Polaroid& p) { return p.ID == id; });
    return found == polaroids_.end() ? nullptr : &*found;
}

} // namespace pingxi
