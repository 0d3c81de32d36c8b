/*
 * Checks the drawing code and the pictures built with it. The first tests draw shapes on small
 * canvases and compare the pixels with areas, coverages or blends worked out separately. The later
 * ones read pictures from an ArtBook, which draws a picture when its pixels are first read; tests
 * on the shared fixture therefore leave pictures drawn for one another, while those that check
 * when drawing happens build a book of their own. BoxGlyphs supplies square characters of known
 * size, so lettering can be checked by counting pixels and calls.
 */
#include "app/art/ArtBook.h"
#include "app/art/backdrops.h"
#include "app/art/Drawing.h"
#include "app/art/photographs.h"
#include "app/art/stages.h"
#include "app/art/story_end_art.h"
#include "art_box_glyphs.h"
#include "platform/render/rgba_image.h"
#include "scene_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pingxi {
namespace {

// Opaque white makes a pixel's alpha equal to the shape's coverage there, which the area sums and
// the polygon comparison rely on.
constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};

// Adds up alpha as fractions of a pixel, so an edge pixel half covered counts 0.5 and the total is
// the area in pixels. This holds only for a single opaque shape on a canvas that starts clear.
float coverage_sum(const Drawing& d)
{
    float sum = 0.0f;
    for (int y = 0; y < d.height(); ++y)
        for (int x = 0; x < d.width(); ++x)
            sum += static_cast<float>(alpha_of(d.pixel(x, y))) / 255.0f;
    return sum;
}

TEST(ArtDrawingTest, ShapesCoverTheirAreaWithSmoothedEdges)
{
    struct Case {
        const char* name;
        void (*draw)(Drawing&);
        float area;
    };
    // The areas come from geometry. The ring's width of 4 lies evenly about radius 20, from 18 to
    // 22, which gives 502.7. The line has round ends: a length of 54.7 times 6, plus a full circle
    // of radius 3, gives about 356.4. The rounded rectangle loses (4 - pi) r² at its corners, 30.9
    // of 1536.
    const Case cases[] = {
        {"circle", [](Drawing& d) { d.circle({32, 32}, 20, white); }, 3.14159265f * 400.0f},
        {"ellipse", [](Drawing& d) { d.ellipse({32, 32}, 24, 12, white); }, 3.14159265f * 288.0f},
        {"rounded rect", [](Drawing& d) { d.rounded_rect({8, 8}, {56, 40}, 6, white); }, 48.0f * 32.0f - (4.0f - 3.14159265f) * 36.0f},
        {"ring", [](Drawing& d) { d.ring({32, 32}, 20, 4, white); }, 3.14159265f * (22.0f * 22.0f - 18.0f * 18.0f)},
        {"line", [](Drawing& d) { d.line({12.3f, 12.7f}, {52.1f, 50.2f}, 6, white); },
            std::hypot(39.8f, 37.5f) * 6.0f + 3.14159265f * 9.0f},
        {"triangle", [](Drawing& d) { d.polygon({{4, 60}, {60, 60}, {32, 4}}, white); }, 0.5f * 56.0f * 56.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(64, 64);
        c.draw(d);
        EXPECT_NEAR(coverage_sum(d), c.area, c.area * 0.01f);
        int partial = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const std::uint32_t p = d.pixel(x, y);
                // Setting alpha to full must give plain white, so pixel() returns colour that is
                // not multiplied by alpha: a half-covered pixel reads as 255 in each colour with
                // alpha near 128. Darkened edges would fail here.
                if (alpha_of(p) > 0 && alpha_of(p) < 255) {
                    ++partial;
                    // Premultiplied while drawing: a soft edge keeps its colour.
                    EXPECT_EQ(p | opaque_alpha, 0xffffffffu) << x << ", " << y;
                }
            }
        EXPECT_GT(partial, 20) << "edges are smoothed";
    }
}

// A polygon's coverage worked out pixel by pixel: half a pixel less the signed
// distance of the pixel's centre to the nearest edge, inside by the even-odd rule.
float polygon_coverage(const std::vector<Point>& points, Point p)
{
    // Larger than any distance on these canvases, so the first edge always replaces it.
    float nearest = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the edge that closes the polygon is
    // visited first. With four corners the pairs are 0-3, 1-0, 2-1 and 3-2.
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float span = dx * dx + dy * dy;
        // Projects the point onto the edge and clamps to its ends, so beyond a corner the distance
        // is to the corner itself. A repeated corner gives an edge of no length; t is then 0,
        // which avoids dividing by zero.
        const float t = span > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / span, 0.0f, 1.0f) : 0.0f;
        const float ex = p.x - (a.x + t * dx);
        const float ey = p.y - (a.y + t * dy);
        nearest = std::min(nearest, std::sqrt(ex * ex + ey * ey));
        // Counts the edges crossed by a ray going right. Comparing both ends with the same strict
        // test counts a corner lying exactly on the ray once when the outline passes through it:
        // at y 10, an edge from 5 to 10 is not crossed and the next, from 10 to 15, is. Level
        // edges fail the first test, so the division never meets a zero height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    // A centre on the edge gives 0.5, one 0.2 inside gives 0.7 and one 0.2 outside gives 0.3. From
    // half a pixel away the result is a full 1 or 0.
    return std::clamp(0.5f + (inside ? nearest : -nearest), 0.0f, 1.0f);
}

TEST(ArtDrawingTest, PolygonsFilledASpanAtATimeKeepEveryPixelOfTheRule)
{
    // The outline runs from the lower left corner along 49 points of the ridge to the lower right.
    // Steps of 2 are exact in float, so the loop does reach x 96.
    std::vector<Point> hills{{0, 60}};
    for (float x = 0; x <= 96; x += 2.0f)
        hills.push_back({x, 30.0f - 9.0f * std::sin(x / 13.0f) - 4.0f * std::sin(x / 4.1f)});
    hills.push_back({96, 60});
    // Each shape strains a different part of a span fill: edges that cross each other, corners
    // exactly on sample points, corners off the canvas on several sides, and a sliver at most 0.4
    // pixels thick in which no pixel is ever fully covered.
    const struct {
        const char* name;
        std::vector<Point> points;
    } cases[] = {
        {"triangle", {{4, 60}, {60, 60}, {32, 4}}},
        {"star, its middle left open", {{48, 2}, {76, 58}, {14, 24}, {82, 24}, {20, 58}}},
        {"hills", hills},
        {"corners on pixel centres and flat edges", {{10.5f, 10.5f}, {40.5f, 10.5f}, {40.5f, 30.5f}, {25.5f, 20.5f}, {10.5f, 30.5f}}},
        {"partly beyond the picture", {{-20, -10}, {70, 20}, {110, 70}, {30, 80}}},
        {"a sliver", {{5, 5}, {90, 6.2f}, {5, 5.4f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drawing d(96, 64);
        d.polygon(c.points, white);
        int differing = 0;
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) {
                // Pixel (x, y) is sampled at its centre, half a pixel in from its corner, as the
                // coverage rule requires.
                const float coverage = polygon_coverage(c.points, {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // An untouched pixel must still be the 0 of a clear canvas, so no colour is packed
                // for it.
                const std::uint32_t expected = coverage > 0.0f ? pack_color(Color{1.0f, 1.0f, 1.0f, coverage}) : 0u;
                // Differences are counted, not expected one by one, so a broken fill gives one
                // failure per shape and not up to 6144. The match is exact, with no tolerance for
                // rounding.
                differing += d.pixel(x, y) == expected ? 0 : 1;
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST(ArtDrawingTest, LayersMixAndGradientsRunBetweenTheirEnds)
{
    // Half red over opaque blue leaves 127.5 of each, which rounds to 128, and the ground stays
    // fully opaque.
    Drawing d(10, 10, Color{0.0f, 0.0f, 1.0f, 1.0f});
    d.rect({0, 0}, {10, 10}, Color{1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_EQ(d.pixel(5, 5), pack_rgba(128, 0, 128, 255));

    Drawing g(11, 1);
    // The gradient's ends lie on the centres of pixels 0 and 10, so those two show the end colours
    // exactly. Pixel 5 has its centre at 5.5, halfway, and gets 127.5 rounded to 128.
    g.rect({0, 0}, {11, 1}, Paint(Color::black(), {0.5f, 0}, white, {10.5f, 0}));
    EXPECT_EQ(g.pixel(0, 0), pack_rgba(0, 0, 0, 255));
    EXPECT_EQ(g.pixel(5, 0), pack_rgba(128, 128, 128, 255));
    EXPECT_EQ(g.pixel(10, 0), pack_rgba(255, 255, 255, 255));
}

TEST(ArtDrawingTest, HandwritingLaysInkWhereTheCharactersStand)
{
    testing::BoxGlyphs font;
    Drawing upright(200, 60);
    // The return value is where the pen ends: it starts at 10 and moves 40 for each of two
    // characters, giving 90.
    const float end = upright.handwrite(font, "天燈", {10, 0}, 40, white, 0.0f);
    EXPECT_EQ(end, 90.0f);
    // Two squares of 30 pixels, each turned and lifted a little.
    EXPECT_NEAR(coverage_sum(upright), 2.0f * 30.0f * 30.0f, 60.0f);
    // Squares 30 wide in advances of 40 leave a gap of about 10 between them, wide enough that the
    // small turn and lift do not bring ink to x 50.
    EXPECT_EQ(alpha_of(upright.pixel(30, 20)), 255) << "inside the first square";
    EXPECT_EQ(alpha_of(upright.pixel(50, 20)), 0) << "between the squares";

    Drawing slanted(200, 60);
    slanted.handwrite(font, "天", {10, 0}, 40, white, 0.5f);
    // Leaning right: the top of the square sits further right than its foot.
    auto leftmost_ink = [&](int y) {
        for (int x = 0; x < 200; ++x)
            if (alpha_of(slanted.pixel(x, y)) > 128)
                return x;
        return -1;
    };
    // The rows are 20 apart, so a slant of 0.5 moves the edge by about 10 pixels. Asking for more
    // than 7 leaves room for the character's own small turn.
    EXPECT_GT(leftmost_ink(10) - leftmost_ink(30), 7);
}

// One book serves the whole suite, so whatever a test has read stays drawn for the tests after it.
// A test that counts work must compare with a count taken at its own start.
class ArtBookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { book = new ArtBook(font); }
    static void TearDownTestSuite()
    {
        delete book;
        book = nullptr;
    }

    // The font has to outlive the book, which goes back to it for glyphs when lettering is first
    // read, long after construction. As a static object it is still there when the suite deletes
    // the book.
    static inline testing::BoxGlyphs font;
    static inline ArtBook* book = nullptr;
};

TEST_F(ArtBookTest, EveryPictureIsDrawnUnderItsName)
{
    struct Case {
        std::string_view name;
        int width;
        int height;
        bool opaque;
    };
    const Case cases[] = {
        {ArtBook::clue_old_street, 480, 360, true},
        {ArtBook::photo_lantern_over_rail, 480, 360, true},
        {ArtBook::photo_lantern_by_platform, 480, 360, true},
        {ArtBook::photo_water_pipe_wall, 480, 360, true},
        {ArtBook::photo_lanterns_cafe_name, 480, 360, true},
        {ArtBook::photo_cafe_front, 480, 360, true},
        {ArtBook::photo_locked, 480, 360, true},
        {ArtBook::stage_old_street, 480, 360, true},
        {ArtBook::stage_jingtong_station, 480, 360, true},
        {ArtBook::stage_shifen_waterfall, 480, 360, true},
        {ArtBook::stage_jingan_bridge, 480, 360, true},
        {ArtBook::stage_shifen_old_street, 480, 360, true},
        {ArtBook::circuit_straight, 128, 128, false},
        {ArtBook::circuit_corner, 128, 128, false},
        {ArtBook::circuit_cross, 128, 128, false},
        {ArtBook::usb_connector, 480, 240, false},
        {ArtBook::memory_chip, 120, 140, false},
        {ArtBook::pipe_straight, 128, 128, false},
        {ArtBook::pipe_corner, 128, 128, false},
        {ArtBook::pipe_source, 128, 128, false},
        {ArtBook::icon_map, 128, 128, false},
        {ArtBook::icon_guide, 128, 128, false},
        {ArtBook::icon_nor, 128, 128, false},
        {ArtBook::icon_camera, 128, 128, false},
        {ArtBook::icon_album, 128, 128, false},
        {ArtBook::icon_bag, 128, 128, false},
        {ArtBook::marker_waiting, 128, 160, false},
        {ArtBook::marker_done, 128, 160, false},
        {ArtBook::tag_button_start, 256, 96, false},
        {ArtBook::tag_button_in_mission, 256, 96, false},
        {ArtBook::tag_button_done_or_closed, 256, 96, false},
        {story_end_art::photo_station_board, 480, 360, true},
        {story_end_art::photo_guest_house, 480, 360, true},
        {story_end_art::photo_studio_loom, 480, 360, true},
        {story_end_art::photo_mailbox, 480, 360, true},
        {story_end_art::photo_cafe_sign, 480, 360, true},
        {story_end_art::sign_letter_z, 160, 160, false},
        {story_end_art::sign_letter_d, 160, 160, false},
        {story_end_art::sign_letter_a, 160, 160, false},
        {story_end_art::sign_letter_y, 160, 160, false},
        {story_end_art::cafe_sign_board, 480, 200, false},
        {story_end_art::cafe_sign_lit, 480, 200, false},
        {story_end_art::marker_bike, 128, 160, false},
        {backdrops::jingtong_street, 1440, 1920, true},
        {backdrops::jingtong_bench, 1440, 1920, true},
        {backdrops::cafe_front, 1440, 1920, true},
        {backdrops::pingxi_platform, 1440, 1920, true},
        {backdrops::rail_wall, 1440, 1920, true},
        {backdrops::lantern_street, 1440, 1920, true},
        {"target_station_sign", 480, 360, true},
        {"target_lantern_shop", 480, 360, true},
        {"target_rail_crossing", 480, 360, true},
        {"target_old_street_bench", 480, 360, true},
        {"target_cafe_sign", 480, 360, true},
    };
    // Together with the lookups below this ties the table to the book both ways: a picture added
    // without a row here changes the count, and a row without a picture is not found.
    EXPECT_EQ(book->names().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sprite* sprite = book->find(c.name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name, c.name);
        EXPECT_EQ(sprite->width, c.width);
        EXPECT_EQ(sprite->height, c.height);
        ASSERT_EQ(sprite->rgba.size(), static_cast<std::size_t>(c.width) * c.height);
        std::size_t inked = 0;
        bool all_opaque = true;
        for (std::uint32_t p : sprite->rgba) {
            inked += alpha_of(p) > 0 ? 1 : 0;
            all_opaque = all_opaque && alpha_of(p) == 255;
        }
        // More than a tenth of the pixels must carry ink, so a blank or nearly blank picture
        // fails. For a 128 by 128 icon that means at least 1639 pixels.
        EXPECT_GT(inked, sprite->rgba.size() / 10);
        // Checked in both directions: a photograph with one see-through pixel fails, and so does
        // an icon whose ground has been filled in.
        EXPECT_EQ(all_opaque, c.opaque) << "photographs fill their frame; the rest stand on a clear ground";
    }
    EXPECT_EQ(book->find("photo_missing"), nullptr);
}

TEST(ArtBookDrawing, APictureIsDrawnOnItsFirstReadAndNotBefore)
{
    testing::BoxGlyphs font;
    ArtBook book(font);
    // Looking a picture up must not draw it. The loop has to come before any read of pixels in
    // this test, since a drawn picture stays drawn.
    for (const std::string_view name : book.names())
        EXPECT_FALSE(book.find(name)->rgba.is_drawn()) << name << " drawn before anything shows it";
    const Sprite& locked = *book.find(ArtBook::photo_locked);
    EXPECT_EQ(locked.width, 480) << "its size is known undrawn";
    // Reading one pixel is what sets off the drawing. The expected value comes from calling the
    // drawing function directly, past the book.
    EXPECT_EQ(locked.rgba[0], photographs::locked().pixel(0, 0));
    EXPECT_TRUE(locked.rgba.is_drawn());
    EXPECT_EQ(locked.rgba, SpritePixels(photographs::locked().rgba()));
    EXPECT_FALSE(book.find(ArtBook::photo_lantern_over_rail)->rgba.is_drawn());
}

// Start-up draws only what the first frame shows: the title's photograph.
TEST(ArtBookDrawing, TheTitlesFirstFrameDrawsOnlyThePictureItShows)
{
    testing::ShippedContent& shipped = testing::ShippedContent::get();
    ASSERT_TRUE(shipped.font && shipped.map) << shipped.error;
    // The book is new to this test, because pictures in the shared one may already have been drawn
    // by other scenes.
    ArtBook book(*shipped.font);
    std::string error;
    auto collection = CollectionContent::load(shipped.folder, book, error);
    ASSERT_TRUE(collection) << error;
    // Declared after the book and the collection, so it is destroyed before them; the scenes in
    // its world are handed pointers to both.
    testing::SceneHarness h;
    SceneLoader& scenes = SceneLoader::install(h.world());
    add_game_scenes({&scenes, &book, collection.get(), &*shipped.map, &shipped.projection});
    scenes.load("Title");
    h.frame();
    RgbaImage image;
    // Rendering matters here: a picture is drawn when its pixels are read, and running a frame
    // alone need not read those of everything on screen.
    SoftwareRenderer(shipped.font.get()).render(h.world(), image);
    std::vector<std::string_view> drawn;
    for (const std::string_view name : book.names())
        if (book.find(name)->rgba.is_drawn())
            drawn.push_back(name);
    EXPECT_EQ(drawn, (std::vector<std::string_view>{ArtBook::photo_lantern_over_rail}));
}

// Whether a run leaves the picture at the middle of this edge: the pixel just
// inside it shows copper (circuit) or pipe (water).
enum class Edge { left, top, right, bottom };

// Looks one pixel in from the edge, at its middle. On a 128 by 128 tile that is (1, 64) for the
// left and (126, 64) for the right.
bool joins(const Sprite& tile, Edge edge, bool circuit)
{
    const int x = edge == Edge::left ? 1 : edge == Edge::right ? tile.width - 2 : tile.width / 2;
    const int y = edge == Edge::top ? 1 : edge == Edge::bottom ? tile.height - 2 : tile.height / 2;
    const std::uint32_t p = tile.rgba[static_cast<std::size_t>(y) * tile.width + x];
    // Circuit tiles are judged by colour, strong red with little blue, so that solid board without
    // copper does not count as a join. Pipes are judged by being nearly opaque.
    return circuit ? red_of(p) > 200 && blue_of(p) < 150 : alpha_of(p) > 200;
}

TEST_F(ArtBookTest, TilesJoinTheirNeighboursAtTheEdgesTheyName)
{
    struct Case {
        std::string_view name;
        bool circuit;
        bool left, top, right, bottom;
    };
    // The flags follow the order left, top, right, bottom and describe each tile unrotated: a
    // straight joins left and right, a corner joins left and bottom.
    const Case cases[] = {
        {ArtBook::circuit_straight, true, true, false, true, false},
        {ArtBook::circuit_corner, true, true, false, false, true},
        {ArtBook::circuit_cross, true, true, true, true, true},
        {ArtBook::pipe_straight, false, true, false, true, false},
        {ArtBook::pipe_corner, false, true, false, false, true},
        {ArtBook::pipe_source, false, false, false, true, false},
        {ArtBook::memory_chip, true, true, false, false, false}, // the board's end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Sprite& tile = *book->find(c.name);
        EXPECT_EQ(joins(tile, Edge::left, c.circuit), c.left);
        EXPECT_EQ(joins(tile, Edge::top, c.circuit), c.top);
        EXPECT_EQ(joins(tile, Edge::right, c.circuit), c.right);
        EXPECT_EQ(joins(tile, Edge::bottom, c.circuit), c.bottom);
    }
}

// A stage picture is its place as it is with a few small things changed:
// every changed pixel lies within reach of a listed change, so under its tap
// target; each change can be seen; and no two changes share a tap target.
TEST_F(ArtBookTest, StagePicturesDifferFromTheirPlaceOnlyAtTheirDifferences)
{
    // Gathers each stage's picture so that the loop at the end can compare them with the whole
    // book.
    std::vector<const Sprite*> pictures;
    for (const stages::Stage& stage : stages::all()) {
        SCOPED_TRACE(stage.name);
        const Sprite* picture = book->find(stage.name);
        ASSERT_NE(picture, nullptr);
        pictures.push_back(picture);
        const Drawing place = stage.draw(stages::Look::as_it_is);
        // These size checks stop the test on a mismatch, because the loops below index the book's
        // picture with the place's coordinates.
        ASSERT_EQ(place.width(), picture->width);
        ASSERT_EQ(place.height(), picture->height);
        ASSERT_GE(stage.differences.size(), 2u);

        int out_of_reach = 0;
        std::vector<int> plainly_changed(stage.differences.size(), 0);
        for (int y = 0; y < place.height(); ++y)
            for (int x = 0; x < place.width(); ++x) {
                const std::uint32_t was = place.pixel(x, y);
                const std::uint32_t now = picture->rgba[static_cast<std::size_t>(y) * picture->width + x];
                if (was == now)
                    continue;
                const Point centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                // Each changed pixel is credited to the closest listed change. On a tie the lower
                // index keeps it, as only a strictly shorter distance replaces it.
                std::size_t nearest = 0;
                for (std::size_t k = 1; k < stage.differences.size(); ++k)
                    if (std::hypot(centre.x - stage.differences[k].x, centre.y - stage.differences[k].y)
                        < std::hypot(centre.x - stage.differences[nearest].x, centre.y - stage.differences[nearest].y))
                        nearest = k;
                if (std::hypot(centre.x - stage.differences[nearest].x, centre.y - stage.differences[nearest].y) > stages::reach)
                    ++out_of_reach;
                // The largest move of any one colour channel. Going from 200 to 130 in red alone
                // is 70 and counts as plain, while 200 to 150 in all three does not, so faint edge
                // pixels cannot make a change pass as visible.
                const int shift = std::max({std::abs(red_of(was) - red_of(now)), std::abs(green_of(was) - green_of(now)),
                    std::abs(blue_of(was) - blue_of(now))});
                plainly_changed[nearest] += shift > 64 ? 1 : 0;
            }
        EXPECT_EQ(out_of_reach, 0);
        for (std::size_t k = 0; k < stage.differences.size(); ++k) {
            const Point at = stage.differences[k];
            EXPECT_GE(plainly_changed[k], 40) << "change " << k << " can hardly be seen";
            // A tap target is a circle of radius reach, so its centre must keep that distance from
            // all four sides.
            EXPECT_TRUE(at.x >= stages::reach && at.y >= stages::reach && at.x <= stages::width - stages::reach
                && at.y <= stages::height - stages::reach)
                << "change " << k << " has its tap target inside the picture";
            // Circles of equal radius do not overlap when their centres are at least two radii
            // apart. Starting j below k compares each pair once.
            for (std::size_t j = 0; j < k; ++j)
                EXPECT_GE(std::hypot(at.x - stage.differences[j].x, at.y - stage.differences[j].y), 2.0f * stages::reach)
                    << "changes " << j << " and " << k << " share a tap target";
        }
    }
    // Five places, none of them a photograph of the album.
    for (const std::string_view name : book->names())
        for (const Sprite* picture : pictures)
            if (name != picture->name) {
                // Compares pixels, not names, so a picture entered twice under different names is
                // caught. This reads, and so draws, whatever in the shared book was still undrawn.
                EXPECT_NE(book->find(name)->rgba, picture->rgba) << name << " and " << picture->name;
            }
}

TEST_F(ArtBookTest, HandwritingIsLetteredOnceAndFitsItsWords)
{
    // The font is shared with the other tests of the suite, so only the growth from here on is
    // meaningful.
    const int before = font.rasterized;
    const Sprite& short_title = book->handwriting("天燈");
    const Sprite& long_title = book->handwriting("鐵道上的天燈");
    EXPECT_EQ(&book->handwriting("天燈"), &short_title);
    // Each character is rasterized once to find the width: two for the short title and six for the
    // long. The repeated ask just above adds none, as it returns the same sprite.
    EXPECT_EQ(font.rasterized - before, 2 + 6) << "measured on the first ask";
    EXPECT_EQ(short_title.height, ArtBook::handwriting_height);
    // The titles have two and six characters and each advances by 64, so the widths differ by 256
    // whatever margin both share.
    EXPECT_EQ(long_title.width - short_title.width, 4 * 64) << "one advance per character";
    std::size_t inked = 0;
    for (std::uint32_t p : short_title.rgba)
        inked += alpha_of(p) > 128 ? 1 : 0;
    // Glyphs at 64 pixels are squares of side 48, so two of them hold 4608 pixels. The 200 allows
    // for edges softened by the turn.
    EXPECT_NEAR(static_cast<double>(inked), 2.0 * 48 * 48, 200.0);
    // This is the test's only touch on the long title's pixels, and the last count includes its
    // six glyphs, so asking for the size is enough to draw them.
    EXPECT_EQ(long_title.rgba.size(), static_cast<std::size_t>(long_title.width) * long_title.height);
    EXPECT_EQ(book->handwriting("天燈").rgba.size(), short_title.rgba.size());
    EXPECT_EQ(font.rasterized - before, 2 * (2 + 6)) << "lettered once each, when first read";
}

} // namespace
} // namespace pingxi
