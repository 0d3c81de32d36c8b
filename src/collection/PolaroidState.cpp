#include "collection/PolaroidState.h"

#include "collection/Polaroid.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/utf8.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

#include <algorithm>

namespace pingxi {

void PolaroidState::on_enable()
{
    Polaroid->Get = world().prefs().get_int(ProgressKeys::PolaroidGot(Polaroid->ID), 0) == 1;
}

void PolaroidState::update()
{
    // Every frame: a puzzle may earn the photograph while the album is shown.
    Photo->sprite = Polaroid->Get ? Polaroid->Photo : Polaroid->LockPhoto;
}

void PolaroidState::Preview()
{
    if (!Polaroid->Get)
        return;
    PolaroidPreview->set_active(true);
    PreviewPhoto->sprite = Polaroid->Photo;
    PreviewTitle->sprite = Polaroid->HandWrite;
    PreviewStory->set_text(Polaroid->Story);

    // The box holds the story's lines and one to spare, or its length in
    // full lines if that is more; length in characters, not UTF-8 bytes.
    const auto& story = Polaroid->Story;
    const int pieces = static_cast<int>(std::count(story.begin(), story.end(), '\n')) + 1;
    const int full_lines = static_cast<int>(utf8::decode(story).size()) / characters_per_line;
    const int lines = std::max(pieces + 1, full_lines);
    StoryHeight->size_delta = Vec2{0.0f, line_height * static_cast<float>(lines)};
}

} // namespace pingxi
