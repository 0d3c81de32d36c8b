// The end card over the map once the story is done, and the album's way back
// to it, played in the map scene.
#include "app/keepsake_file.h"
#include "app/scene_fixture.h"
#include "app/scenes/StoryEndCard.h"
#include "platform/pref_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/ProgressKeys.h"
#include "story/Tandro_PingXi.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneFixture;

class EndCard : public SceneFixture {
protected:
    EndCard()
    {
        scenes.load("Map");
        answer_tables();
        h.frame();
    }
    // The search takes in hidden objects, so the card is found before it is first shown. It needs
    // the scene the constructor loaded, as front() on an empty list is undefined.
    StoryEndCard& card() { return *all<StoryEndCard>().front(); }
    std::string said(const Text* text) const { return text->shown(); }
};

TEST_F(EndCard, ShowsThePhotographsGotTheMissionsDoneAndTheWalkAndKeepsThemAsAPicture)
{
    // These three missions and the seven set below make the ten of the expected 10/11.
    for (std::string_view mission : {ProgressKeys::MissionTutorial1, ProgressKeys::MissionTutorial2, ProgressKeys::MissionRAvaCafe})
        h.prefs().set_int(mission, 2);
    for (int n = 1; n <= 7; ++n)
        h.prefs().set_int(Tandro_PingXi::missions[static_cast<std::size_t>(n - 1)], 2);
    // Kept in the order the strip should show them, because the photographs are compared place by
    // place.
    const std::vector<std::string> got = {"Polaroid_Tutorial", "Polaroid_01_PingXi", "Polaroid_05_PingXi"};
    for (const std::string& id : got)
        h.prefs().set_int(id, 1);
    // 3725 seconds are 62 minutes and 5 seconds, which round up to 63 and read as 1 hour 3
    // minutes.
    h.prefs().set_int(ProgressKeys::PingXiWalkSeconds, 3725);

    StoryEndCard& shown = card();
    shown.object().set_active(true);
    h.frame();
    std::vector<const Sprite*> strip;
    for (const Image* photo : shown.Strip)
        if (photo->object().active_self())
            strip.push_back(photo->sprite);
    // Stops the test on a wrong count, before the loop below could index past the end of the
    // strip.
    ASSERT_EQ(strip.size(), got.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(strip[i], context.collection->polaroid(got[i])->Photo) << got[i];
    EXPECT_EQ(said(shown.Done), "完成任務 10/11");
    EXPECT_EQ(said(shown.Walk), "平溪散步 1 小時 3 分鐘");

    RgbaImage kept;
    // Copies the picture out instead of writing a file, so its size can be checked after the call.
    // The path put in `where` is the one the card has to quote.
    shown.Keep = [&kept](const RgbaImage& picture, std::string& where) {
        kept = picture;
        where = "/data/pingxi-keepsake.png";
        return true;
    };
    shown.KeepKeepsake();
    EXPECT_EQ(kept.width, 1080);
    EXPECT_EQ(kept.height, 1440);
    EXPECT_EQ(said(shown.Kept), ">紀念照存好了：/data/pingxi-keepsake.png_");
    // A picture that cannot be written says so, in Chinese, and can be tried again.
    shown.Keep = [](const RgbaImage&, std::string& where) {
        where = "cannot write /data/pingxi-keepsake.png.part: No space left on device";
        return false;
    };
    shown.KeepKeepsake();
    // The whole line is compared, so none of the English reason left in `where` may reach the
    // player.
    EXPECT_EQ(said(shown.Kept), ">紀念照沒能存下來，再按一次試試_");
}

TEST_F(EndCard, TheAlbumOffersItAgainOnceTheLastMissionIsDone)
{
    SceneObject& album = *find_anywhere("Album");
    SceneObject& again = *find_anywhere("EndCardAgain");
    // 1 is a mission under way and 2 a finished one, so the button may show for 2 alone. The album
    // is closed after each value, which makes every check follow a fresh opening.
    for (const int last : {0, 1, 2}) {
        SCOPED_TRACE(last);
        h.prefs().set_int(Tandro_PingXi::missions.back(), last);
        album.set_active(true);
        h.frame();
        EXPECT_EQ(again.active_self(), last == 2);
        album.set_active(false);
        h.frame();
    }
    // The loop left the album closed, so it is opened once more for the click, which has to close
    // the album and bring up the card.
    h.prefs().set_int(Tandro_PingXi::missions.back(), 2);
    album.set_active(true);
    h.frame();
    again.get_component<Button>()->click();
    h.frame();
    EXPECT_FALSE(album.active_self());
    EXPECT_TRUE(card().object().active_self());
}

// Zero and negative times both get the line for a walk without a recorded time. Rounding comes
// before the split into hours: 3599 seconds become 60 minutes, so 1 hour 0 minutes and not 60
// minutes.
TEST(StoryEndCard, SaysTheWalksTimeInWholeMinutesRoundedUp)
{
    const struct {
        int seconds;
        const char* said;
    } cases[] = {
        {0, "這趟散步的時間沒有記在這台裝置上"},
        {-5, "這趟散步的時間沒有記在這台裝置上"},
        {59, "平溪散步 1 分鐘"},
        {60, "平溪散步 1 分鐘"},
        {61, "平溪散步 2 分鐘"},
        {3599, "平溪散步 1 小時 0 分鐘"},
        {3725, "平溪散步 1 小時 3 分鐘"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoryEndCard::walk_line(c.seconds), c.said) << c.seconds;
}

// The keepsake is in the data folder whole, or not at all.
TEST(KeepsakeFile, IsWrittenBesideItsPlaceThenPutThere)
{
    testing::TempDir dir;
    RgbaImage picture;
    picture.resize(4, 3);
    std::string where;
    ASSERT_TRUE(keep_keepsake(picture, dir.path(), where)) << where;
    EXPECT_EQ(where, (dir / "pingxi-keepsake.png").string());
    // Binary mode matters here, as the PNG signature holds a carriage return and line feeds that a
    // text stream may translate.
    std::ifstream in(dir / "pingxi-keepsake.png", std::ios::binary);
    // Starts as eight zero bytes, so a file too short to fill it cannot match the signature.
    std::string signature(8, '\0');
    in.read(signature.data(), 8);
    EXPECT_EQ(signature, "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "pingxi-keepsake.png.part"));

    // A folder that is not there: nothing written, and the reason given.
    EXPECT_FALSE(keep_keepsake(picture, dir / "gone", where));
    EXPECT_FALSE(where.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "gone" / "pingxi-keepsake.png"));
}

} // namespace
} // namespace pingxi
