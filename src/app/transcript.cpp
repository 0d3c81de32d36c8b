/*
 * Writes a run's events by comparing each frame with the one before. Committed keys arrive through
 * the storage wrapper and wait in two lists; the per-frame call empties those lists, walks the
 * active objects for panels, title and chat, and writes what differs from the state it remembered.
 * The wrapper keeps a reference back to the transcript, so the transcript must outlive the storage
 * it handed out.
 */
#include "app/transcript.h"

#include "dialogue/ChatMessenger.h"
#include "dialogue/TitleContentText.h"
#include "map/Landmark.h"
#include "platform/scene_object.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <cerrno>
#include <cstring>

namespace pingxi {

namespace {

// The panels whose showing and hiding the transcript follows, by their
// parent's name and theirs (the scenes' canvases at the top), besides the
// item files ("File " and the item's ID) and the map's panels.
constexpr std::pair<std::string_view, std::string_view> panels[] = {{"", "Title"}, {"", "Loading"}, {"", "Account"},
    {"", "Folder"}, {"", "Album"}, {"", "_AR"}, {"", "Photo"}, {"MainUI", "ChatMessenger"}, {"MainUI", "TitleChat"},
    {"MainUI", "FirstOpen"}, {"MainUI", "ChatMessenger_ImagePreview"}, {"_Home", "BikeInfo"}};

constexpr std::string_view file_prefix = "File ";

// A line of the file holds one event: a text's line breaks are written out.
std::string one_line(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // Carriage returns are dropped, so a CR LF pair comes out as one written-out break, not
        // two.
        if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::string shown_text(const std::optional<std::string>& text)
{
    // Keeps a missing text apart from an empty one, which stays empty.
    return text ? one_line(*text) : "(no text)";
}

// What the chat stores for a row tells its kind by its mark.
int chat_kind(std::string_view row)
{
    if (row.starts_with("N>"))
        return ChatMessenger::nor_line;
    if (row.starts_with(">>"))
        return ChatMessenger::player_reply;
    return ChatMessenger::plain_line;
}

bool is_chat_row(std::string_view key)
{
    const std::string_view head = "ChatMessenger";
    // "ChatMessenger12" passes and "ChatMessengerRow" does not. The bare name must be refused
    // here, since its empty remainder holds no non-digit and would pass the test below.
    if (!key.starts_with(head) || key.size() == head.size())
        return false;
    return key.substr(head.size()).find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

// Hands every batch on, and tells the transcript of the ones kept.
class Transcript::WatchedStorage : public PrefStorage {
public:
    WatchedStorage(Transcript& transcript, std::unique_ptr<PrefStorage> storage)
        : transcript_(transcript), storage_(std::move(storage))
    {
    }
    PrefValues load() override { return storage_ ? storage_->load() : PrefValues{}; }
    bool write(const PrefBatch& batch) override
    {
        // A batch the storage refuses is not reported, so the transcript never tells of values
        // that were not kept. With no storage beneath, every batch counts as kept.
        if (storage_ && !storage_->write(batch))
            return false;
        transcript_.keys_committed(batch);
        return true;
    }

private:
    Transcript& transcript_;
    std::unique_ptr<PrefStorage> storage_;
};

std::unique_ptr<Transcript> Transcript::open(const std::filesystem::path& file, std::string& error)
{
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out) {
        error = "cannot write the transcript " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. The new object owns the open
    // file, which is therefore never null when the destructor closes it.
    return std::unique_ptr<Transcript>(new Transcript(out));
}

Transcript::~Transcript() { std::fclose(file_); }

std::unique_ptr<PrefStorage> Transcript::watch(std::unique_ptr<PrefStorage> storage)
{
    return std::make_unique<WatchedStorage>(*this, std::move(storage));
}

void Transcript::name_assets(std::vector<std::string> items, std::vector<std::string> photographs)
{
    // Replaces both sets. Until this is called they are empty, and such keys are written as plain
    // "key" lines.
    items_ = {items.begin(), items.end()};
    photographs_ = {photographs.begin(), photographs.end()};
}

void Transcript::keys_committed(const PrefBatch& batch)
{
    // Appends without merging: a key committed twice before the next record gives two lines.
    for (const PrefInt& key : batch.ints)
        ints_.emplace_back(key.key, key.value);
    for (const PrefText& key : batch.texts)
        texts_.emplace_back(key.key, key.value);
}

void Transcript::line(double time, const std::string& event, const std::string& text)
{
    // A time of 12.5 is written as "12.500" padded on the left to nine characters. An empty text
    // also drops the space before it.
    std::fprintf(file_, "%9.3f %s%s%s\n", time, event.c_str(), text.empty() ? "" : " ", text.c_str());
}

void Transcript::record(const World& world)
{
    const double now = world.time();

    // One walk over what is shown finds the panels and the two voices.
    std::set<std::string> shown;
    const TitleContentText* title = nullptr;
    const ChatMessenger* chat = nullptr;
    // The lambda takes itself as `self` because it cannot otherwise call itself. Only active
    // children are entered, so a title box or chat under a hidden object stays null for this
    // frame.
    auto walk = [&](auto& self, const SceneObject& object) -> void {
        const std::string& name = object.name();
        const std::string_view parent = object.parent() ? std::string_view(object.parent()->name()) : std::string_view();
        for (const auto& [panel_parent, panel] : panels)
            if (name == panel && parent == panel_parent)
                shown.insert(name);
        if ((name.starts_with(file_prefix) && items_.contains(name.substr(file_prefix.size()))) || object.tag() == Landmark::MapTag)
            shown.insert(name);
        if (!title)
            title = object.get_component<TitleContentText>();
        if (!chat)
            chat = object.get_component<ChatMessenger>();
        for (std::size_t i = 0; i < object.child_count(); ++i)
            if (object.child(i).active_in_hierarchy())
                self(self, object.child(i));
    };
    for (std::size_t i = 0; i < world.root_count(); ++i)
        if (world.root(i).active_in_hierarchy())
            walk(walk, world.root(i));

    for (const auto& [key, text] : texts_) {
        if (is_chat_row(key))
            line(now, "chat " + std::to_string(chat_kind(text)), one_line(text));
        else
            line(now, "text " + key, one_line(text));
    }
    texts_.clear();

    // A line spoken while the box is hidden is seen, if at all, when it shows.
    if (title) {
        // A count below the remembered one means the counting began again. With 5 remembered and 2
        // now, the reset to 0 lets the line be written; without it nothing would show until the
        // sixth.
        if (title->lines_spoken() < title_lines_)
            title_lines_ = 0;
        // Several lines spoken since the last look give one event, with the latest text.
        if (title->lines_spoken() > title_lines_)
            line(now, "title", shown_text(title->last_line()));
        title_lines_ = title->lines_spoken();
    }

    // The size is checked before element 0 is touched. That element tells whether the question is
    // up; elements 1 to 3 are the answers.
    const bool asking = chat && chat->Answer_obj.size() == 4 && chat->Answer_obj[0]->active_in_hierarchy();
    if (asking && !asking_) {
        std::string offered;
        for (std::size_t k = 1; k < 4; ++k) {
            if (!chat->Answer_obj[k]->active_self())
                continue;
            // Each answer keeps its own number when another is hidden: with the second one off,
            // the line reads like "1 yes | 3 no".
            offered += (offered.empty() ? "" : " | ") + std::to_string(k) + " " + shown_text(chat->Answer_text[k]->text());
        }
        line(now, "ask", offered);
    } else if (!asking && asking_) {
        // Reached once, on the frame the question goes away. If the chat is gone too, or is
        // waiting for its next line, no pick is written.
        if (chat && !chat->IsWaitingForNext)
            line(now, "pick", std::to_string(chat->CurrentQption));
    }

    asking_ = asking;

    // Both sets are sorted, so names come out in alphabetical order, the newly shown before the
    // newly hidden: going from Account to Folder writes "show Folder", then "hide Account".
    for (const std::string& name : shown)
        if (!shown_.contains(name))
            line(now, "show", name);
    for (const std::string& name : shown_)
        if (!shown.contains(name))
            line(now, "hide", name);
    shown_ = std::move(shown);

    for (const auto& [key, value] : ints_) {
        if (key == ProgressKeys::ChatMessengerRow)
            continue; // the chat's rows say it
        // Only the value 1 counts as getting something; an item's key set to 0 falls through to
        // the plain "key" line.
        if (value == 1 && items_.contains(key))
            line(now, "item", key);
        else if (value == 1 && photographs_.contains(key))
            line(now, "photograph", key);
        else
            line(now, "key " + key, std::to_string(value));
    }
    ints_.clear();
    // Flushed every frame so that a run that ends without the destructor still leaves its finished
    // frames in the file.
    std::fflush(file_);
}

} // namespace pingxi
