// The account panel over the map: the login form, the registration form and
// their messages. It covers the whole screen, so the map takes no press
// until the panel has handed over.
#include "account/Account.h"
#include "app/scenes/FormKeys.h"
#include "app/scenes/map_scene_parts.h"
#include "app/scenes/ui_builder.h"
#include "platform/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/world.h"

#include <string>

namespace pingxi {

namespace {

// A row uses this width exactly: a 40 margin, the 220 caption, the 660 field and another 40 margin
// make 960. Changing one of them means changing the others, or caption and field overlap or drift
// apart.
constexpr float card_width = 960.0f;
// Rows and buttons 45 CSS px high on a 360 x 640 phone (1920 units
// to 640 px), with a clear gap between.
constexpr float row_height = 135.0f;
// Measured from the top of one row to the top of the next, so 160 - 135 leaves 25 units between
// them.
constexpr float row_pitch = 160.0f;
constexpr float field_font = 44.0f;
constexpr Color placeholder_grey{0.55f, 0.53f, 0.50f, 1.0f};

// A caption on the left and a field on the right, `down` below the card's top.
InputField& field_row(World& world, SceneObject& card, const std::string& name, const std::string& caption, float down,
    InputField::ContentType type)
{
    // The caption hangs from the card's top left corner and the field from its top right, both
    // lowered by the same amount, so they stay level. Offsets point up, hence the minus sign.
    ui::label(world, name + "Caption", card,
        {.anchor = {0.0f, 1.0f}, .pivot = {0.0f, 1.0f}, .at = {40.0f, -down}, .size = {220.0f, row_height}}, caption, 44.0f,
        ui::palette::paper, Text::Alignment::middle_left);
    Image& box = ui::panel(world, name, card,
        {.anchor = {1.0f, 1.0f}, .pivot = {1.0f, 1.0f}, .at = {-40.0f, -down}, .size = {660.0f, row_height}},
        ui::palette::paper);
    auto& field = box.object().add_component<InputField>();
    field.content_type = type;
    field.character_limit = 64;
    // The typed text and the placeholder share one place, font size and alignment, so typing
    // starts just where the placeholder's words stood. Keep the two calls in step.
    field.text_component = &ui::label(world, "Text", box.object(), Place::fill(20.0f), std::string(), field_font,
        ui::palette::ink, Text::Alignment::middle_left);
    field.placeholder = &ui::label(world, "Placeholder", box.object(), Place::fill(20.0f), "請輸入" + caption,
        field_font, placeholder_grey, Text::Alignment::middle_left);
    return field;
}

// An empty line near the card's bottom, `up` above its edge. The caller hands the returned text to
// Account for its messages.
Text& message(World& world, SceneObject& card, const std::string& name, float up)
{
    return ui::label(world, name, card, Place::bottom(up, {card_width - 80.0f, 70.0f}), std::string(), 40.0f,
        ui::palette::lantern_soft);
}

// A titled card hung `down` below the root's top. The title ends 24 + 80 = 104 units down, which
// is why the first row of both forms starts at 130.
Image& card(World& world, SceneObject& root, const std::string& name, const std::string& title, float down, float height)
{
    Image& card = ui::panel(world, name, root, Place::top(down, {card_width, height}), ui::palette::night);
    ui::label(world, "Title", card.object(), Place::top(24.0f, {card_width - 80.0f, 80.0f}), title, 56.0f,
        ui::palette::lantern);
    return card;
}

} // namespace

AccountPanel build_account_panel(World& world, const SceneContext& context)
{
    AccountPanel built;
    // Order 50 lies between the album's 20 and the save notice's 90, so the notice still shows
    // over this panel.
    SceneObject& root = ui::canvas(world, "Account", 50);
    built.root = &root;
    ui::panel(world, "Backdrop", root, Place::fill(), ui::palette::dusk);
    ui::label(world, "Name", root, Place::top(50.0f, {1000.0f, 150.0f}), std::string("平溪"), 130.0f,
        ui::palette::lantern_soft);
    ui::label(world, "Hint", root, Place::top(200.0f, {1000.0f, 70.0f}), std::string("登入帳號，進度會存到雲端"), 40.0f,
        ui::palette::paper);

    // Account sits on the root, above both cards, because the two buttons' callbacks hold a
    // reference to it and it must live as long as they do.
    auto& account = root.add_component<Account>();
    built.account = &account;
    account.Credentials = context.credentials;
    account.OfflineCheck = context.login_check;

    // The two cards are stacked by hand: this one ends at 290 + 700 = 990 and the next starts at
    // 1010 and ends at 1870, within the canvas's 1920 units. A taller card here has to push the
    // other down.
    SceneObject& login = card(world, root, "Login", "登入", 290.0f, 700.0f).object();
    account.帳號 = &field_row(world, login, "LoginName", "帳號", 130.0f, InputField::ContentType::standard);
    account.密碼 = &field_row(world, login, "LoginPassword", "密碼", 130.0f + row_pitch, InputField::ContentType::password);
    Button& log_in = ui::button(world, "LoginButton", login, Place::bottom(110.0f, {420.0f, row_height}),
        ui::palette::lantern, "登入", [&account] { account.登入Btn(); });
    account.Debug_登入 = &message(world, login, "LoginMessage", 20.0f);
    // Each card gets its own FormKeys, so Tab stays within one form and Enter presses that form's
    // button. The order of the list is the order in which Tab visits the fields.
    auto& login_keys = login.add_component<FormKeys>();
    login_keys.fields = {account.帳號, account.密碼};
    login_keys.submit = &log_in;

    SceneObject& registration = card(world, root, "Register", "註冊新帳號", 1010.0f, 860.0f).object();
    account.註冊帳號 = &field_row(world, registration, "RegisterName", "帳號", 130.0f, InputField::ContentType::standard);
    account.註冊密碼 = &field_row(world, registration, "RegisterPassword", "密碼", 130.0f + row_pitch, InputField::ContentType::password);
    // The third row starts at 130 + 2 * 160 = 450, one pitch below the second; this extra row is
    // why the card is 160 taller than the login card.
    account.註冊密碼確認 = &field_row(world, registration, "RegisterPasswordAgain", "確認密碼", 130.0f + 2.0f * row_pitch,
        InputField::ContentType::password);
    Button& sign_up = ui::button(world, "RegisterButton", registration, Place::bottom(110.0f, {420.0f, row_height}),
        ui::palette::lantern, "註冊", [&account] { account.註冊Btn(); });
    account.Debug_註冊 = &message(world, registration, "RegisterMessage", 20.0f);
    auto& registration_keys = registration.add_component<FormKeys>();
    registration_keys.fields = {account.註冊帳號, account.註冊密碼, account.註冊密碼確認};
    registration_keys.submit = &sign_up;
    return built;
}

} // namespace pingxi
