#pragma once

#include "platform/component.h"
#include "platform/render/rgba_image.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi {

class ArtBook;
class Image;
class Text;
struct Polaroid;

// The card at the end of the story: the photographs got, in the album's
// order, in a strip; how many missions are done; how long the walk in the
// Pingxi area took; and a button that keeps all of it as a picture.
class StoryEndCard : public Component {
public:
    // Writes the picture where the player keeps it: true with the place in
    // `where`, or false with what went wrong.
    using KeepPicture = std::function<bool(const RgbaImage& picture, std::string& where)>;

    std::vector<const Polaroid*> Polaroids;
    // One image a photograph; those left over are hidden.
    std::vector<Image*> Strip;
    // The progress keys of every mission of the story.
    std::vector<std::string_view> Missions;
    Text* Done = nullptr;
    Text* Walk = nullptr;
    Text* Kept = nullptr;
    ArtBook* Art = nullptr;
    KeepPicture Keep;

    // Bound to the card's button.
    void KeepKeepsake();

    std::string missions_line() const;
    // The seconds played as the card says them; none recorded on this device
    // (the story was finished elsewhere) says so.
    static std::string walk_line(int seconds);

protected:
    void on_enable() override;

private:
    std::vector<const Polaroid*> got() const;
};

} // namespace pingxi
