/*
 * Checks which widget takes the pointer and what then reaches buttons, drag handlers, input fields
 * and the game's own input. Each test builds a small canvas in a scene harness, plays presses,
 * moves and releases at screen positions, and reads the outcome from the widget found at a point,
 * the list of clicked names, a drag journal or the input state. The fixture places widgets by
 * their offset from the screen centre, and the same offset aims the pointer at them. The input
 * field tests build on it: a tap moves the focus, and typed text arrives with the next frame.
 */
#include "platform/ui/ui_pointer.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_handler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "support/scene_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pingxi {
namespace {

using testing::SceneHarness;

// Writes the notifications it gets into a journal, with position and delta.
class DragRecorder : public Copyable<DragRecorder>, public DragHandler {
public:
    // Keeps only the address, so copies of the component write into the same journal.
    explicit DragRecorder(std::vector<std::string>& journal) : journal_(&journal) {}

    void on_begin_drag(const PointerEvent& event) override { note("begin", event); }
    void on_drag(const PointerEvent& event) override { note("drag", event); }
    void on_end_drag(const PointerEvent& event) override { note("end", event); }

private:
    // An entry reads "begin 280,480 10,0": the kind, the position, then the delta. The casts to
    // int cut off fractions, so the tests move the pointer by whole pixels.
    void note(const char* what, const PointerEvent& event)
    {
        journal_->push_back(std::string(what) + " " + std::to_string(int(event.position.x)) + ","
                            + std::to_string(int(event.position.y)) + " " + std::to_string(int(event.delta.x))
                            + "," + std::to_string(int(event.delta.y)));
    }

    std::vector<std::string>* journal_;
};

// A canvas without a scaler, so canvas units are screen pixels; the screen
// centre (270, 480) is the canvas origin.
struct UiPointerTest : ::testing::Test {

    SceneObject& canvas(int sort_order = 0)
    {
        SceneObject& object = h.world().create("Canvas");
        object.add_component<Canvas>().sort_order = sort_order;
        object.add_component<UiRect>();
        return object;
    }

    // A 100 x 100 widget centred `offset` pixels from the screen centre.
    SceneObject& widget(SceneObject& parent, const char* name, Vec2 offset = {0.0f, 0.0f})
    {
        // Anchors and pivot keep their defaults, under which size_delta is the full size. For a
        // nested widget the offset counts from the parent's centre, so a child without an offset
        // covers its 100 x 100 parent exactly.
        SceneObject& object = h.world().create(name, &parent);
        auto& rect = object.add_component<UiRect>();
        rect.size_delta = {100.0f, 100.0f};
        rect.set_anchored_position({offset.x, offset.y, 0.0f});
        return object;
    }

    // A button that counts its clicks into `clicks[name]`.
    SceneObject& button(SceneObject& parent, const std::string& name, Vec2 offset = {0.0f, 0.0f})
    {
        SceneObject& object = widget(parent, name.c_str(), offset);
        object.add_component<Image>();
        // The callback runs after this call has returned, so it holds its own copy of name, which
        // may refer to a temporary. Each click appends one entry, so the order of clicks and any
        // repeats show as well.
        object.add_component<Button>().on_click([this, name] { clicked.push_back(name); });
        return object;
    }

    // Turns a canvas offset into a screen position. This works by plain addition because one
    // canvas unit is one pixel here.
    static Vec2 at(Vec2 offset) { return centre + offset; }

    static constexpr Vec2 centre{270.0f, 480.0f};
    // Lies 260 pixels across and 470 pixels down from the centre. The widgets placed in these
    // tests reach at most 170 pixels from it (offset 120 plus half a width of 50), so a press here
    // meets none of them.
    static constexpr Vec2 nowhere{10.0f, 10.0f};

    SceneHarness h;
    // Must stay declared after h, because members are initialised in the order of declaration and
    // this one is taken from h.
    const UiPointer& pointer = h.ui();
    std::vector<std::string> clicked;
};

TEST_F(UiPointerTest, TopmostWidgetTakesThePointer)
{
    const struct {
        int first_order;
        int second_order;
        const char* clicked;
    } cases[] = {
        {0, 0, "second"}, // equal orders: the later canvas is drawn on top
        {1, 0, "first"},
        {-1, 2, "second"},
    };
    for (const auto& c : cases) {
        // A new scene for each case, or the canvases of the case before would still compete for
        // the tap.
        SceneHarness fresh;
        std::vector<std::string> got;
        for (auto [name, order] : {std::pair{"first", c.first_order}, std::pair{"second", c.second_order}}) {
            SceneObject& root = fresh.world().create("Canvas");
            root.add_component<Canvas>().sort_order = order;
            root.add_component<UiRect>();
            SceneObject& object = fresh.world().create(name, &root);
            object.add_component<UiRect>().size_delta = {100.0f, 100.0f};
            // These buttons carry no Image, so the test also relies on a Button taking the pointer
            // by itself. The name is copied into n because the loop variable is gone by the time
            // of the tap.
            object.add_component<Button>().on_click([&got, n = std::string(name)] { got.push_back(n); });
        }
        fresh.tap(centre);
        // Comparing the whole list also shows that the covered button got no click of its own.
        EXPECT_EQ(got, std::vector<std::string>{c.clicked}) << c.first_order << " vs " << c.second_order;
    }
}

TEST_F(UiPointerTest, WithinACanvasTheOneDrawnLastIsOnTop)
{
    SceneObject& root = canvas();
    SceneObject& earlier = button(root, "earlier");
    // Has no offset, so it covers its parent completely and hides it from the pointer.
    SceneObject& child = widget(earlier, "child of earlier");
    child.add_component<Image>();
    SceneObject& later = button(root, "later", {30.0f, 0.0f});

    // "earlier" and its child span x from -50 to 50, "later" spans -20 to 80. At x = 40 they
    // overlap and the later sibling wins; at x = -40 only the first two are left. Once "later" is
    // hidden, x = 40 falls through to the child.
    EXPECT_EQ(pointer.widget_at(at({40.0f, 0.0f})), &later);
    EXPECT_EQ(pointer.widget_at(at({-40.0f, 0.0f})), &child) << "a child is drawn over its parent";
    later.set_active(false);
    EXPECT_EQ(pointer.widget_at(at({40.0f, 0.0f})), &child);
    EXPECT_EQ(pointer.widget_at(nowhere), nullptr);
}

TEST_F(UiPointerTest, HiddenOrPassiveWidgetsAreNotHit)
{
    const struct {
        const char* name;
        std::function<void(SceneObject& canvas, SceneObject& widget)> change;
    } cases[] = {
        {"canvas switched off", [](SceneObject& c, SceneObject&) { c.get_component<Canvas>()->set_enabled(false); }},
        {"canvas hidden", [](SceneObject& c, SceneObject&) { c.set_active(false); }},
        {"widget hidden", [](SceneObject&, SceneObject& w) { w.set_active(false); }},
        {"image not a raycast target", [](SceneObject&, SceneObject& w) {
             w.get_component<Image>()->raycast_target = false;
         }},
        {"image switched off", [](SceneObject&, SceneObject& w) { w.get_component<Image>()->set_enabled(false); }},
    };
    for (const auto& c : cases) {
        SceneHarness fresh;
        const UiPointer& router = fresh.ui();
        SceneObject& root = fresh.world().create("Canvas");
        root.add_component<Canvas>();
        root.add_component<UiRect>();
        SceneObject& object = fresh.world().create("Picture", &root);
        object.add_component<UiRect>();
        object.add_component<Image>();
        // Proves that the picture is hit before the change, so that the null result afterwards can
        // only come from the change.
        ASSERT_EQ(router.widget_at(centre), &object);
        c.change(root, object);
        EXPECT_EQ(router.widget_at(centre), nullptr) << c.name;
        // With nothing hit, the interface lays no claim to the press, and pointer_went_down, which
        // a claimed press leaves false, reports it to the game.
        fresh.press(centre);
        EXPECT_TRUE(fresh.world().input().pointer_went_down()) << c.name << ": the game sees the press";
    }
}

TEST_F(UiPointerTest, AWidgetTurnedEdgeOnTakesNoTaps)
{
    // A turn of 60 degrees leaves cos 60 = 0.5 of the width in view, and a turn of 90 degrees
    // leaves none. In the empty cases the tapped centre still lies on the collapsed widget, so it
    // has to be refused for having no area, not for where it is.
    const struct {
        const char* name;
        Vec2 size;
        Vec3 turn; // Euler angles in degrees
        std::vector<std::string> clicked;
    } cases[] = {
        {"upright", {100.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, {"face"}},
        {"turned part way", {100.0f, 100.0f}, {0.0f, 60.0f, 0.0f}, {"face"}},
        {"edge-on about the upright axis", {100.0f, 100.0f}, {0.0f, 90.0f, 0.0f}, {}},
        {"edge-on about the level axis", {100.0f, 100.0f}, {90.0f, 0.0f, 0.0f}, {}},
        {"zero wide", {0.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, {}},
        {"zero high", {100.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {}},
    };
    // One button serves all the cases, so each pass sets both size and rotation and leaves nothing
    // over from the case before.
    SceneObject& face = button(canvas(), "face");
    for (const auto& c : cases) {
        clicked.clear();
        face.get_component<UiRect>()->size_delta = c.size;
        face.transform().set_euler_angles(c.turn);
        h.tap(centre);
        EXPECT_EQ(clicked, c.clicked) << c.name;
    }
}

TEST_F(UiPointerTest, ClickOnlyOnReleaseOverTheButtonPressed)
{
    // "ok" spans x from -50 to 50 and "label" from -170 to -70, so a release at (20, 20) is still
    // on the button pressed. Going from one button to the other clicks neither of them.
    const struct {
        Vec2 press;
        Vec2 release;
        std::vector<std::string> clicked;
    } cases[] = {
        {at({0, 0}), at({20, 20}), {"ok"}},
        {at({-120, 0}), at({-120, 0}), {"label"}}, // the label inside the other button
        {at({-120, 0}), at({0, 0}), {}},
        {at({0, 0}), nowhere, {}},
        {nowhere, at({0, 0}), {}},
    };
    SceneObject& root = canvas();
    button(root, "ok");
    SceneObject& other = button(root, "label", {-120.0f, 0.0f});
    // This image covers the whole button and is drawn over it, so the pointer lands on the child
    // and the click has to find its way up to the button.
    widget(other, "Text").add_component<Image>();
    for (const auto& c : cases) {
        clicked.clear();
        h.press(c.press);
        EXPECT_TRUE(clicked.empty()) << "nothing on the press itself";
        h.release(c.release);
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST_F(UiPointerTest, ButtonGoneBeforeTheReleaseIsNotClicked)
{
    SceneObject& ok = button(canvas(), "ok");
    h.press(centre);
    h.world().destroy(ok);
    // Destruction is carried out at the end of a frame. Without this frame the button would still
    // exist at the release; after it, the reference ok must not be used.
    h.frame();
    h.release(centre);
    EXPECT_TRUE(clicked.empty());
}

TEST_F(UiPointerTest, DragNotifiesTheNearestHandlerInOrder)
{
    std::vector<std::string> journal;
    SceneObject& panel = widget(canvas(), "Lantern");
    panel.add_component<DragRecorder>(journal);
    // The press lands on this picture, which has no drag handler, so the notifications must go to
    // the parent that has one.
    widget(panel, "Picture").add_component<Image>();

    h.press(centre);
    EXPECT_TRUE(journal.empty()) << "a press alone is no drag";
    h.drag_to(centre + Vec2{10.0f, 0.0f});
    // A frame in which the pointer rests adds no entry to the journal.
    h.frame();
    h.drag_to(centre + Vec2{10.0f, -20.0f});
    // The release itself moves the pointer by 5 pixels, so it gives a last drag with delta 5,0 and
    // then an end with delta 0,0.
    h.release(centre + Vec2{15.0f, -20.0f});
    // The drag ended with the release, so this move must leave the journal as it is.
    h.drag_to(centre);
    // The first move gives two entries, begin and drag, with the same position and delta. A
    // handler that adds up deltas should therefore count those of on_drag only, or the first step
    // counts twice.
    EXPECT_EQ(journal, (std::vector<std::string>{"begin 280,480 10,0", "drag 280,480 10,0", "drag 280,460 0,-20",
                                                 "drag 285,460 5,0", "end 285,460 0,0"}));
}

TEST_F(UiPointerTest, DraggedPressClicksNothing)
{
    std::vector<std::string> journal;
    SceneObject& ok = button(canvas(), "ok");
    ok.add_component<DragRecorder>(journal);
    h.press(centre);
    h.drag_to(centre + Vec2{5.0f, 0.0f});
    // Still over the button, so a plain press would click here; it is the 5 pixels of dragging
    // that cancel the click. The journal holds begin, drag and end, with no second drag because
    // the release does not move the pointer.
    h.release(centre + Vec2{5.0f, 0.0f});
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(UiPointerTest, PressOnTheUserInterfaceIsHiddenFromTheGame)
{
    button(canvas(), "ok");
    const Input& input = h.world().input();

    h.press(centre);
    EXPECT_FALSE(input.pointer_went_down());
    EXPECT_FALSE(input.pointer_held());
    // The unclaimed state shows the pointer as it is, whoever has claimed the press, so it still
    // reports what the game's view hides.
    EXPECT_TRUE(input.unclaimed_pointer().went_down);
    // The claim belongs to the press and not to the place: leaving the button does not hand the
    // pointer to the game, and the axes stay at zero although the pointer moves.
    h.drag_to(nowhere);
    EXPECT_FALSE(input.pointer_held());
    EXPECT_EQ(input.axis_x(), 0.0f);
    EXPECT_EQ(input.axis_y(), 0.0f);
    EXPECT_NE(input.unclaimed_pointer().movement, Vec2{0.0f});
    h.release(nowhere);
    EXPECT_FALSE(input.pointer_went_up());
    // No press is held now and the axes follow the pointer again. They give a tenth of the
    // movement in pixels, so 30 pixels make 3.0.
    h.drag_to(nowhere + Vec2{0.0f, 30.0f});
    EXPECT_FLOAT_EQ(input.axis_y(), 3.0f) << "the claim ends with its press";

    h.press(nowhere);
    EXPECT_TRUE(input.pointer_went_down()) << "a press beside the interface is the game's";
    // Here the press began outside the interface, so it stays with the game even over the button.
    // The way from x = 10 to 270 is 260 pixels, which gives 26.0 on the axis.
    h.drag_to(centre);
    EXPECT_TRUE(input.pointer_held());
    EXPECT_FLOAT_EQ(input.axis_x(), 26.0f);
    h.release(centre);
    EXPECT_TRUE(input.pointer_went_up());
    // Neither press both began and ended on the button, so there was no click in the whole test.
    EXPECT_TRUE(clicked.empty());
}

// Two fields, each with a text widget that shows it and a placeholder.
struct InputFieldTest : UiPointerTest {
    InputField& field(const char* name, Vec2 offset)
    {
        SceneObject& object = widget(root, name, offset);
        auto& input = object.add_component<InputField>();
        // Both texts are child widgets, and the field reaches them through these pointers. They
        // cover the field, so a tap on it lands on a child and still has to give the field the
        // focus.
        input.text_component = &widget(object, "Text").add_component<Text>();
        input.placeholder = &widget(object, "Placeholder").add_component<Text>();
        input.placeholder->set_text("請輸入");
        return input;
    }

    // Text handed to the input waits there until a frame passes it on to the field, so the frame
    // belongs to each piece of typing.
    void type(const std::string& text)
    {
        h.world().input().text_typed(text);
        h.frame();
    }

    // The order of these members matters: the fields are created under root, and root needs the
    // harness of the base class, which is built first.
    SceneObject& root = canvas();
    // The fields span y from 50 to 150 and from -150 to -50, so a tap at either offset meets one
    // field only.
    InputField& account = field("Account", {0.0f, 100.0f});
    InputField& password = field("Password", {0.0f, -100.0f});
};

TEST_F(InputFieldTest, PressGivesTheFocusAndTypingGoesThere)
{
    // Text typed without a focused field is dropped and not kept for later, which the exact "nor"
    // further down confirms.
    type("lost");
    EXPECT_EQ(account.text, "") << "nothing has the focus yet";

    h.tap(at({0.0f, 100.0f}));
    EXPECT_TRUE(account.focused());
    type("nor");
    h.tap(at({0.0f, -100.0f}));
    EXPECT_FALSE(account.focused());
    EXPECT_TRUE(password.focused());
    type("1234");
    EXPECT_EQ(account.text, "nor");
    EXPECT_EQ(password.text, "1234");

    h.tap(nowhere);
    EXPECT_FALSE(password.focused()) << "a press elsewhere takes the focus";
    type("5");
    EXPECT_EQ(password.text, "1234");
}

TEST_F(InputFieldTest, TextAnInputMethodIsComposingShowsInTheFocusedFieldOnly)
{
    h.tap(at({0.0f, 100.0f}));
    type("平");
    // Composed text is shown behind the stored text but does not become part of it until it is
    // typed.
    h.world().input().text_composing("xi");
    h.frame();
    EXPECT_EQ(account.text, "平") << "composing types nothing";
    EXPECT_EQ(account.text_component->text(), "平xi");
    EXPECT_EQ(password.text_component->text(), "");
    EXPECT_TRUE(password.placeholder->enabled());
    // The composition is cleared before the finished character is typed, or the field would go on
    // showing "xi" as well.
    h.world().input().text_composing({});
    type("溪");
    EXPECT_EQ(account.text_component->text(), "平溪");
}

TEST_F(InputFieldTest, TheFocusedFieldIsTheOnePressedLastUntilAPressElsewhere)
{
    const World& world = h.world();
    EXPECT_EQ(focused_field(world), nullptr);
    h.tap(at({0.0f, 100.0f}));
    EXPECT_EQ(focused_field(world), &account);
    h.tap(at({0.0f, -100.0f}));
    EXPECT_EQ(focused_field(world), &password);
    // The answer changes at once, without a frame in between.
    password.object().set_active(false);
    EXPECT_EQ(focused_field(world), nullptr) << "a hidden field has no focus to show a keyboard for";
    password.object().set_active(true);
    h.tap(nowhere);
    EXPECT_EQ(focused_field(world), nullptr);
}

TEST_F(InputFieldTest, HiddenFieldLosesTheFocus)
{
    h.tap(at({0.0f, 100.0f}));
    // No frame runs between hiding and showing, so the focus must be lost in the hiding itself and
    // must not come back with the field.
    account.object().set_active(false);
    account.object().set_active(true);
    type("x");
    EXPECT_FALSE(account.focused());
    EXPECT_EQ(account.text, "");
}

TEST_F(InputFieldTest, TypingKeepsTheLimitMaskAndCharacters)
{
    // The limit counts characters, not bytes: with a limit of 3, "平溪" leaves room for one more, so
    // "天" is kept while "燈" and "x" are dropped. With a limit of 2, "一二三" is stored as "一二"; the
    // backspace then removes "二" and "四" takes its place.
    const struct {
        const char* name;
        // Zero means no limit.
        int limit;
        InputField::ContentType type;
        std::vector<std::string> typed;
        std::string text;
        // What the text widget displays, which differs from the stored text only for a password:
        // one bullet for each character.
        std::string shown;
    } cases[] = {
        {"limit counts characters", 3, InputField::ContentType::standard, {"平溪", "天燈", "x"}, "平溪天", "平溪天"},
        {"no limit", 0, InputField::ContentType::standard, {"abc", "十分"}, "abc十分", "abc十分"},
        {"backspace takes a whole character", 0, InputField::ContentType::standard, {"你好\b", "們"}, "你們", "你們"},
        {"backspace frees room under the limit", 2, InputField::ContentType::standard, {"一二三", "\b四"}, "一四", "一四"},
        {"backspace on empty text", 0, InputField::ContentType::standard, {"\b\b", "a"}, "a", "a"},
        {"password masks each character", 0, InputField::ContentType::password, {"密碼ab"}, "密碼ab", "••••"},
        {"no line breaks in one line", 0, InputField::ContentType::standard, {"a\nb\r\t"}, "ab", "ab"},
    };
    for (const auto& c : cases) {
        // The same field runs through all the cases, so its text, limit and type are set anew each
        // time.
        account.text.clear();
        account.character_limit = c.limit;
        account.content_type = c.type;
        h.tap(at({0.0f, 100.0f}));
        for (const std::string& typed : c.typed)
            type(typed);
        EXPECT_EQ(account.text, c.text) << c.name;
        EXPECT_EQ(account.text_component->text(), c.shown) << c.name;
        EXPECT_FALSE(account.placeholder->enabled()) << c.name;
    }
}

TEST_F(InputFieldTest, PlaceholderShowsOnlyWhileEmpty)
{
    h.frame();
    EXPECT_TRUE(account.placeholder->enabled());
    account.text = "從程式填入";
    // The field does not learn of an assignment to text when it happens; the frame brings the text
    // widget and the placeholder up to date, even without the focus.
    h.frame();
    EXPECT_EQ(account.text_component->text(), "從程式填入") << "text set by code shows too";
    EXPECT_FALSE(account.placeholder->enabled());
    account.text.clear();
    h.frame();
    EXPECT_TRUE(account.placeholder->enabled());
}

} // namespace
} // namespace pingxi
