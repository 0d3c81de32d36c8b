#pragma once

#include "platform/component.h"
#include "platform/ui/drag_handler.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pingxi {

class LoadGoogle;
class SceneObject;
class Text;
class UiRect;

// The chat window: a column of rows (the guide's lines, the player's
// replies, plain lines), a question with up to three answer buttons, and
// the conversation kept in the progress keys so that it survives a restart.
// Each stored row remembers the talk (the sequence) that said it: a talk
// played again, after a restart or a retry, shows its stored lines where
// they stand and stores only what it says that is new.
// The rows hang in a viewport, the content's parent, which shows the newest
// row; the player scrolls back by dragging over the window or with the
// mouse wheel over the rows.
class ChatMessenger : public Component, public DragHandler {
public:
    enum RowKind { nor_line = 0, player_reply = 1, plain_line = 3 };

    static constexpr float row_spacing = 70.0f;
    static constexpr float row_height = 77.5f;
    static constexpr float content_margin = 70.0f;
    // A wheel step scrolls this many rows.
    static constexpr float rows_per_wheel_step = 3.0f;

    UiRect* _ChatContent = nullptr;
    SceneObject* Text_Prefab = nullptr;
    // Row n's text at element n - 1; grows with the conversation.
    std::vector<std::optional<std::string>> Content;

    pingxi::LoadGoogle* LoadGoogle = nullptr;
    // Element 0 is the answer panel, 1 to 3 the answer buttons.
    std::vector<SceneObject*> Answer_obj;
    // Elements 1 to 3 label the answer buttons; element 0 is not used.
    std::vector<Text*> Answer_text;
    int CurrentQption = 0;
    bool IsWaitingForNext = false;

    void NewMessenger(std::optional<std::string> a, int ID);
    void PrepareToAnswer(int QuestionNumber);
    // Answer button k calls it with k.
    void QuestionToAnswer(int choose);

    // How far the rows are scrolled up, in canvas units; 0 shows the top.
    float scroll() const { return scroll_; }
    void on_drag(const PointerEvent& event) override;

protected:
    void start() override;
    void update() override;

private:
    // Who speaks: the sequence whose step adds a row, or, for the player's
    // reply, the sequence that asked. No name outside any sequence.
    struct Talk {
        std::string name;
        std::uint64_t run = 0;
    };
    // What a talk has found of its stored rows since it last started.
    struct Replay {
        std::uint64_t run = 0;
        std::vector<int> found;
    };

    Talk talk_now() const;
    // Whether this start of the talk has a stored row of its own with the
    // text that it has not found yet; that row is then found.
    bool said_before(const Talk& talk, const std::optional<std::string>& text);
    // What this start of the talk is at: the replay of the run under way.
    Replay& replay_of(const Talk& talk);
    // The answer (1 to 3) whose reply the talk stored when it asked before,
    // found now; 0 when it has none, and the question is asked.
    int answered_before(const Talk& talk);
    void add_line(std::optional<std::string> a, int ID, const Talk& talk);
    SceneObject& add_row(int index);
    bool question_revealed() const;
    void restore();
    float newest_scroll() const;
    void scroll_to(float scroll);

    bool restored_ = false;
    // The talk of each row, row n at element n - 1.
    std::vector<std::string> talk_of_row_;
    std::map<std::string, Replay, std::less<>> replays_;
    Talk asking_;
    float scroll_ = 0.0f;

    int MessengerRow = 0;
    int Question = 0;
};

} // namespace pingxi
