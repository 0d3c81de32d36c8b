// The chat window of the authored map scene with a returning player's talk:
// every stored row comes back before the next line, the newest row lies
// inside the window, and the player scrolls back to the first.
#include "app/scene_fixture.h"
#include "dialogue/ChatMessenger.h"
#include "dialogue/TextContent.h"
#include "platform/camera.h"
#include "platform/ui/ui_rect.h"
#include "state/ProgressKeys.h"
#include "story/Tandro.h"

#include <string>

namespace pingxi {
namespace {

using testing::SceneFixture;

class SceneChat : public SceneFixture {
protected:
    // A player back after the first tutorial, with `rows` lines of talk kept.
    void returning_player(int rows)
    {
        h.prefs().set_int(ProgressKeys::MissionTutorial1, 2);
        h.prefs().set_int(ProgressKeys::ChatMessengerRow, rows);
        for (int n = 1; n <= rows; ++n)
            h.prefs().set_text(ProgressKeys::ChatMessenger(n), "N>第" + std::to_string(n) + "行");
        scenes.load("Map");
        answer_tables();
        h.frames(4);
        tandro = all<Tandro>().front();
        chat = all<ChatMessenger>().front();
    }

    // Walks to the second landmark and starts its tutorial, whose first step
    // shows the chat window and speaks in it.
    void start_second_tutorial()
    {
        SceneObject& marker = *tandro->Landmark[1];
        tandro->PlayerTarget->set_position(marker.transform().position() + Vec3{2.0f, -marker.transform().position().y, 0.0f});
        h.frame();
        tap(marker);
        tap(*marker.find_child("Tag MissionTutorial2/Start MissionTutorial2"));
    }
    void tap(const SceneObject& object)
    {
        const Vec3 pixel = tandro->MapCamera->world_to_screen_point(object.transform().position());
        h.tap({pixel.x, pixel.y});
    }

    UiRect::Area row_area(int n) { return find_anywhere("Text Content" + std::to_string(n))->get_component<UiRect>()->screen_area(); }
    UiRect::Area viewport() { return find_anywhere("Viewport")->get_component<UiRect>()->screen_area(); }
    bool inside_viewport(int n)
    {
        const UiRect::Area row = row_area(n), view = viewport();
        return row.min.y >= view.min.y - 0.5f && row.min.y + row.size.y <= view.min.y + view.size.y + 0.5f;
    }

    Tandro* tandro = nullptr;
    ChatMessenger* chat = nullptr;
};

TEST_F(SceneChat, AReturningPlayersTalkComesBackBeforeTheNextLine)
{
    returning_player(20);
    start_second_tutorial();
    ASSERT_TRUE(tandro->is_sequence_running("MissionTutorial2"));
    EXPECT_EQ(h.key(ProgressKeys::ChatMessengerRow), 21);
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(1)), "N>第1行");
    EXPECT_EQ(h.text_key(ProgressKeys::ChatMessenger(20)), "N>第20行");
    EXPECT_EQ(find_anywhere("Text Content21")->get_component<TextContent>()->Content,
        "N>" + tandro->LoadGoogle->Read(9, 1).value_or(""));
}

TEST_F(SceneChat, TheNewestRowIsInTheWindowAndTheFirstIsADragOrWheelAway)
{
    returning_player(24);
    start_second_tutorial();
    h.frame();
    ASSERT_EQ(h.key(ProgressKeys::ChatMessengerRow), 25);
    EXPECT_TRUE(inside_viewport(25));
    EXPECT_FALSE(inside_viewport(1));

    const UiRect::Area view = viewport();
    const Vec2 middle = view.min + view.size * 0.5f;
    h.press(middle);
    for (int step = 1; step <= 10; ++step)
        h.drag_to(middle - Vec2{0.0f, 60.0f * static_cast<float>(step)});
    h.release(middle - Vec2{0.0f, 600.0f});
    EXPECT_TRUE(inside_viewport(1)) << "dragged down, the talk shows its first row";
    EXPECT_FALSE(inside_viewport(25));

    h.world().input().pointer_moved(middle);
    h.world().input().wheel_scrolled(-20.0f);
    h.frame();
    EXPECT_TRUE(inside_viewport(25)) << "the wheel toward the player brings the newest back";
}

} // namespace
} // namespace pingxi
