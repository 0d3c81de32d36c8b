#pragma once

#include "platform/component.h"

#include <string>
#include <vector>

namespace pingxi {

class InputField;
class LoadGoogle;
class Text;
struct Item;

// The terminal line under a typed-answer puzzle. A try is over once every
// field holds at least as many characters as its answer; a try that has not
// solved the puzzle is answered with ">答案不對，再找找看_" and the next hint
// of the puzzle's content row, each clearer than the last (cells 1 to 3;
// the third stays). A try typed again unchanged counts once.
class AnswerHint : public Component {
public:
    static constexpr const char* wrong_line = ">答案不對，再找找看_";
    static constexpr int hint_count = 3;

    pingxi::LoadGoogle* LoadGoogle = nullptr;
    // The puzzle's item: its completion key at `SolvedAt` or more means this
    // question is answered.
    pingxi::Item* Item = nullptr;
    int SolvedAt = 1;
    std::vector<InputField*> KeyAnswer;
    // Characters of each field's answer.
    std::vector<int> Length;
    // The row of the story table that holds the hints.
    int HintRow = 0;
    Text* Status = nullptr;

    int wrong_tries() const { return wrong_; }

protected:
    void update() override;

private:
    bool try_over() const;
    std::string typed() const;
    void show_hint();

    int wrong_ = 0;
    std::string counted_;
};

} // namespace pingxi
