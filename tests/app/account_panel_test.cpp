// The account panel in the map scene: it lies over everything, the story
// waits for its hand-over, and the keyboard moves through its forms.
#include "account/Account.h"
#include "app/scene_fixture.h"
#include "platform/ui/ui_rect.h"
#include "story/Tandro.h"

namespace pingxi {
namespace {

using testing::SceneFixture;

struct AccountPanelScene : SceneFixture {
    AccountPanelScene()
    {
        // The panel comes with the scene, so it can be looked up only after the load and a first
        // frame.
        scenes.load("Map");
        h.frame();
        account = all<Account>().front();
    }
    void type(const std::string& text)
    {
        // Tab and Enter come in the same way as letters, as "\t" and "\r", and take effect in the
        // frame that follows.
        h.world().input().text_typed(text);
        h.frame();
    }
    Tandro& tandro() { return *all<Tandro>().front(); }
    void tap_on(const char* name)
    {
        const UiRect::Area area = find(name)->get_component<UiRect>()->screen_area();
        // The middle of the area: with min 100 and size 40 the tap lands at 120.
        h.tap(area.min + area.size * 0.5f);
    }
    const testing::FakeTables::Request* last_login()
    {
        for (auto r = h.tables().requests.rbegin(); r != h.tables().requests.rend(); ++r)
            if (r->kind == QueryKind::login)
                return &*r;
        return nullptr;
    }
    Account* account = nullptr;
};

TEST_F(AccountPanelScene, TheStoryWaitsUnderThePanelUntilTheSaveIsIn)
{
    // Every content table is answered first, so that what holds the story back below is the panel
    // and not content still to come.
    for (const auto& [name, payload] : testing::ShippedContent::get().tables)
        h.tables().respond(QueryKind::get_table, name, payload);
    h.frames(5);
    EXPECT_TRUE(find("Account"));
    EXPECT_FALSE(tandro().enabled()) << "the opening never plays under the panel";
    log_in();
    h.frames(2);
    EXPECT_FALSE(find("Account"));
    EXPECT_TRUE(tandro().enabled());
    EXPECT_TRUE(tandro().is_sequence_running("Opening"));
}

TEST_F(AccountPanelScene, TabMovesThroughAFormAndEnterPressesItsButton)
{
    tap_on("LoginName");
    type("Nor");
    type("\t");
    EXPECT_FALSE(account->帳號->focused());
    EXPECT_TRUE(account->密碼->focused());
    type("pw");
    // Typing and moving on leave the capitals in the field; the name is put in lower case only for
    // the request, as checked below.
    EXPECT_EQ(account->帳號->text, "Nor");
    EXPECT_EQ(account->密碼->text, "pw");
    // One dot for each of the two letters: the field keeps the text, and only its display is
    // masked.
    EXPECT_EQ(find("LoginPassword")->find_child("Text")->get_component<Text>()->text(), "••");
    type("\r");
    ASSERT_NE(last_login(), nullptr);
    EXPECT_EQ(last_login()->value, "nor");
    EXPECT_EQ(last_login()->password, "pw");

    // The registration form's three fields, round and round.
    tap_on("RegisterPasswordAgain");
    // Starts in the last field of the form, so the focus has to come round to the first one and
    // not go on to another form.
    type("\t");
    EXPECT_TRUE(account->註冊帳號->focused());
    EXPECT_FALSE(account->註冊密碼確認->focused());
}

} // namespace
} // namespace pingxi
