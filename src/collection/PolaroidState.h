#pragma once

#include "platform/component.h"

namespace pingxi {

struct Polaroid;
class Image;
class SceneObject;
class Text;
class UiRect;

// One slot of the album: the photograph once it is got, its locked picture
// before; tapping a got photograph opens the shared preview card.
class PolaroidState : public Component {
public:
    pingxi::Polaroid* Polaroid = nullptr;
    Image* Photo = nullptr;
    SceneObject* PolaroidPreview = nullptr;
    Image* PreviewPhoto = nullptr;
    Image* PreviewTitle = nullptr;
    Text* PreviewStory = nullptr;
    UiRect* StoryHeight = nullptr;

    // One line of the story box holds this many characters, and is this tall.
    static constexpr int characters_per_line = 18;
    static constexpr float line_height = 80.0f;

    // Bound to the slot's button.
    void Preview();

protected:
    void on_enable() override;
    void update() override;
};

} // namespace pingxi
