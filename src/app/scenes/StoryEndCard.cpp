/*
 * Fills the end card from the stored progress each time it is enabled, and on request turns the
 * same facts into a picture for the Keep callback. Both paths use got() and missions_line(), but
 * the picture takes its walk line from the text on the card, so on_enable() has to have run before
 * KeepKeepsake().
 */
#include "app/scenes/StoryEndCard.h"

#include "app/art/keepsake.h"
#include "collection/Polaroid.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/world.h"
#include "state/ProgressKeys.h"

namespace pingxi {

void StoryEndCard::on_enable()
{
    const std::vector<const Polaroid*> photographs = got();
    for (std::size_t i = 0; i < Strip.size(); ++i) {
        const bool used = i < photographs.size();
        Strip[i]->object().set_active(used);
        if (used)
            Strip[i]->sprite = photographs[i]->Photo;
    }
    Done->set_text(missions_line());
    Walk->set_text(walk_line(world().prefs().get_int(ProgressKeys::PingXiWalkSeconds, 0)));
    Kept->set_text(Keep ? ">可以把這張卡存成紀念照_" : std::string());
}

std::vector<const Polaroid*> StoryEndCard::got() const
{
    std::vector<const Polaroid*> photographs;
    for (const Polaroid* photograph : Polaroids)
        if (world().prefs().get_int(ProgressKeys::PolaroidGot(photograph->ID), 0) == 1)
            photographs.push_back(photograph);
    return photographs;
}

std::string StoryEndCard::missions_line() const
{
    int done = 0;
    // Only the value 2 counts as done; a key with nothing stored reads as 0 and adds nothing.
    for (std::string_view mission : Missions)
        done += world().prefs().get_int(mission, 0) == 2 ? 1 : 0;
    return "完成任務 " + std::to_string(done) + "/" + std::to_string(Missions.size());
}

std::string StoryEndCard::walk_line(int seconds)
{
    if (seconds <= 0)
        return "這趟散步的時間沒有記在這台裝置上";
    // Rounds up to whole minutes: 61 seconds give (61 + 59) / 60 = 2, and 3541 seconds give 60,
    // shown as 1 hour 0 minutes.
    const int minutes = (seconds + 59) / 60;
    if (minutes < 60)
        return "平溪散步 " + std::to_string(minutes) + " 分鐘";
    return "平溪散步 " + std::to_string(minutes / 60) + " 小時 " + std::to_string(minutes % 60) + " 分鐘";
}

void StoryEndCard::KeepKeepsake()
{
    if (!Keep)
        return;
    std::vector<const Sprite*> photos;
    for (const Polaroid* photograph : got())
        photos.push_back(photograph->Photo);
    const RgbaImage picture = keepsake::picture(*Art, photos, missions_line(), Walk->shown());
    std::string where;
    if (Keep(picture, where)) {
        Kept->set_text(">紀念照存好了：" + where + "_");
        return;
    }
    // On failure `where` holds the reason instead of the place; it goes to the log, while the
    // player is only asked to press again.
    world().log().error("the keepsake was not kept: " + where);
    Kept->set_text(">紀念照沒能存下來，再按一次試試_");
}

} // namespace pingxi
