#include "dialogue/ChatMessenger.h"

#include "dialogue/TextContent.h"
#include "platform/input.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/text_reveal.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"
#include "state/LoadGoogle.h"
#include "state/ProgressKeys.h"

#include <algorithm>

namespace pingxi {

SceneObject& ChatMessenger::add_row(int index)
{
    // The template may be kept hidden in the scene; its rows are shown.
    SceneObject& row = world().instantiate(*Text_Prefab, &_ChatContent->object());
    row.set_active(true);
    row.transform().local_rotation = Quat{1.0f, 0.0f, 0.0f, 0.0f};
    row.get_component<UiRect>()->set_anchored_position({0.0f, -row_spacing * float(index), 0.0f});
    row.set_name("Text Content" + std::to_string(index + 1));
    // The scene's length is only a first size: a longer talk is kept, not cut.
    if (Content.size() <= std::size_t(index))
        Content.resize(std::size_t(index) + 1);
    if (talk_of_row_.size() <= std::size_t(index))
        talk_of_row_.resize(std::size_t(index) + 1);
    return row;
}

ChatMessenger::Talk ChatMessenger::talk_now() const
{
    // Told apart by the speaking object's name and the sequence's, which a
    // later run of the same scene gives again.
    const auto step = world().sequences().stepping();
    if (!step)
        return {};
    return {step->owner->object().name() + "/" + std::string(step->name), step->run};
}

ChatMessenger::Replay& ChatMessenger::replay_of(const Talk& talk)
{
    Replay& replay = replays_[talk.name];
    if (replay.run != talk.run)
        replay = {talk.run, {}};
    return replay;
}

bool ChatMessenger::said_before(const Talk& talk, const std::optional<std::string>& text)
{
    if (talk.name.empty())
        return false;
    Replay& replay = replay_of(talk);
    // In any order: a different answer may have taken the talk elsewhere the
    // first time, and its later lines stand further down. A line of no text
    // is stored, and so comes back, as empty text.
    const std::string said = text.value_or(std::string{});
    for (int i = 0; i < MessengerRow; ++i) {
        const auto row = std::size_t(i);
        if (talk_of_row_[row] == talk.name && Content[row].value_or(std::string{}) == said
            && std::find(replay.found.begin(), replay.found.end(), i) == replay.found.end()) {
            replay.found.push_back(i);
            return true;
        }
    }
    return false;
}

void ChatMessenger::NewMessenger(std::optional<std::string> a, int ID)
{
    // A sequence may show the window and speak in one step, before the
    // window's start: the stored rows come first, or row 1 is overwritten.
    restore();
    add_line(std::move(a), ID, talk_now());
}

void ChatMessenger::add_line(std::optional<std::string> a, int ID, const Talk& talk)
{
    std::optional<std::string> text;
    bool white = true;
    switch (ID) {
    case nor_line:
        text = "N>" + a.value_or(std::string{});
        white = false;
        break;
    case player_reply: text = ">>" + a.value_or(std::string{}); break;
    case plain_line: text = std::move(a); break;
    default:
        // Another kind keeps the template's own text; the line is dropped.
        text = Text_Prefab->get_component<TextContent>()->Content;
        white = false;
        break;
    }
    if (said_before(talk, text))
        return;

    SceneObject& row = add_row(MessengerRow);
    ++MessengerRow;
    scroll_to(newest_scroll());
    row.get_component<TextContent>()->Content = text;
    if (white)
        row.get_component<Text>()->color = Color::white();

    Content[std::size_t(MessengerRow - 1)] = text;
    talk_of_row_[std::size_t(MessengerRow - 1)] = talk.name;
    PrefStore& prefs = world().prefs();
    prefs.set_int(ProgressKeys::ChatMessengerRow, MessengerRow);
    prefs.set_text(ProgressKeys::ChatMessenger(MessengerRow), text.value_or(std::string{}));
    prefs.set_text(ProgressKeys::ChatMessengerTalk(MessengerRow), talk.name);
}

void ChatMessenger::PrepareToAnswer(int QuestionNumber)
{
    Question = QuestionNumber;
    for (SceneObject* answer : Answer_obj)
        answer->set_active(true);
    // The answers come up once the question has been read out to its end.
    Answer_obj[0]->set_active(question_revealed());
    for (int k = 1; k <= 3; ++k) {
        std::optional<std::string> label = LoadGoogle->ReadAnswer(Question, k);
        // A cell the table does not have is not empty: its button stays, unlabelled.
        if (label && label->empty())
            Answer_obj[std::size_t(k)]->set_active(false);
        else
            Answer_text[std::size_t(k)]->set_text(std::move(label));
    }
    asking_ = talk_now();
    IsWaitingForNext = true;
    // A talk played again that the player answered before takes that answer:
    // its reply stands in the chat, and so do the lines it led to.
    if (const int before = answered_before(asking_)) {
        for (SceneObject* answer : Answer_obj)
            answer->set_active(false);
        CurrentQption = before;
        IsWaitingForNext = false;
    }
}

int ChatMessenger::answered_before(const Talk& talk)
{
    if (talk.name.empty())
        return 0;
    restore();
    Replay& replay = replay_of(talk);
    // The talk's first stored reply that this start has not found yet.
    for (int i = 0; i < MessengerRow; ++i) {
        const auto row = std::size_t(i);
        const std::string said = Content[row].value_or(std::string{});
        if (talk_of_row_[row] != talk.name || !said.starts_with(">>")
            || std::find(replay.found.begin(), replay.found.end(), i) != replay.found.end())
            continue;
        for (int k = 1; k <= 3; ++k) {
            if (Answer_obj[std::size_t(k)]->active_self() && said == ">>" + Answer_text[std::size_t(k)]->text().value_or(std::string{})) {
                replay.found.push_back(i);
                return k;
            }
        }
        // The answers have changed since: the question is asked again.
        return 0;
    }
    return 0;
}

void ChatMessenger::QuestionToAnswer(int choose)
{
    for (SceneObject* answer : Answer_obj)
        answer->set_active(false);
    restore();
    add_line(Answer_text[std::size_t(choose)]->text(), player_reply, asking_);
    CurrentQption = choose;
    IsWaitingForNext = false;
}

void ChatMessenger::start() { restore(); }

void ChatMessenger::restore()
{
    if (restored_)
        return;
    restored_ = true;
    // Every stored row comes back, from the first start on: a run ended
    // before the first mission was done has its talk played again, which
    // finds its rows here instead of writing over them.
    PrefStore& prefs = world().prefs();
    // Restored rows keep the template's colour.
    // A negative count would number the next row below row 1.
    MessengerRow = std::max(0, prefs.get_int(ProgressKeys::ChatMessengerRow, 0));
    for (int i = 0; i < MessengerRow; ++i) {
        SceneObject& row = add_row(i);
        Content[std::size_t(i)] = prefs.get_text(ProgressKeys::ChatMessenger(i + 1), "");
        row.get_component<TextContent>()->Content = Content[std::size_t(i)];
        talk_of_row_[std::size_t(i)] = prefs.get_text(ProgressKeys::ChatMessengerTalk(i + 1), "");
    }
    scroll_to(newest_scroll());
}

float ChatMessenger::newest_scroll() const
{
    // The newest row's lower edge on the viewport's lower edge.
    const auto* view = _ChatContent->object().parent()->get_component<UiRect>();
    return std::max(0.0f, float(MessengerRow) * row_spacing - view->size().y);
}

void ChatMessenger::scroll_to(float scroll)
{
    scroll_ = std::clamp(scroll, 0.0f, newest_scroll());
    _ChatContent->object().transform().local_position = {0.0f, scroll_, 0.0f};
}

void ChatMessenger::on_drag(const PointerEvent& event)
{
    // The rows follow the finger: a drag downward brings earlier rows in.
    const auto& view = *_ChatContent->object().parent()->get_component<UiRect>();
    const float units_per_pixel = view.size().y / std::max(view.screen_area().size.y, 1.0f);
    scroll_to(scroll_ + event.delta.y * units_per_pixel);
}

void ChatMessenger::update()
{
    const Input& input = world().input();
    const auto* view = _ChatContent->object().parent()->get_component<UiRect>();
    if (input.wheel() != 0.0f && view->contains_screen_point(input.pointer_position()))
        scroll_to(scroll_ - input.wheel() * rows_per_wheel_step * row_spacing);
    _ChatContent->size_delta = {0.0f, float(MessengerRow) * row_height + content_margin};
    if (IsWaitingForNext && !Answer_obj[0]->active_self() && question_revealed())
        Answer_obj[0]->set_active(true);
}

bool ChatMessenger::question_revealed() const
{
    const SceneObject& rows = _ChatContent->object();
    if (rows.child_count() == 0)
        return true;
    // A row's reveal is switched on by its start, the frame after the row came.
    const TextReveal* reveal = rows.child(rows.child_count() - 1).get_component<TextReveal>();
    return !reveal || (reveal->enabled() && !reveal->is_revealing());
}

} // namespace pingxi
