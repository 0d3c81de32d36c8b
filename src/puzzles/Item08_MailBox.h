#pragma once

#include "platform/component.h"

#include <string>
#include <vector>

namespace pingxi {

class AccountData;
class InputField;
class SceneObject;
struct Item;
struct Polaroid;

// The mailbox's two questions, answered in turn. The first (the mailbox's
// coordinates) completes the mission; the second (a sentence, taken in lower
// case whatever the player types) earns the photograph and uploads the save.
// Its completion key counts the answers given: 0, 1 or 2. The views are the
// board, the second question and the final card.
class Item08_MailBox : public Component {
public:
    static constexpr const char* first_answer = "53.426842";
    static constexpr const char* second_answer = "would you like to travel together with me";

    pingxi::AccountData* AccountData = nullptr;
    pingxi::Item* Item = nullptr;
    Polaroid* GetPolaroid = nullptr;
    std::vector<SceneObject*> Complete_Obj;
    InputField* KeyAnswer = nullptr;
    InputField* KeyAnswer2 = nullptr;

    // Capital ASCII letters to small ones; every other byte, UTF-8 included, stays.
    static std::string ascii_lower(std::string text);

protected:
    void start() override;
    void update() override;

private:
    int answers_given() const;
    void show_view(int answers);
};

} // namespace pingxi
