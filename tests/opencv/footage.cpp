/*
 * Renders made-up camera footage of the printed targets, together with the true corners of the
 * prints in each frame. `film` and `film_decoy` both end in `film_prints`, which draws a backdrop,
 * then for each frame turns the camera, warps backdrop and prints through the same pinhole model,
 * and finally degrades the picture as the condition asks. Random choices come from generators
 * seeded by the clip's name and variant, so the order of the draws is part of the result. The
 * prints, stage pictures and conditions are built once and kept, and must not be drawn on.
 * `placed_right` judges a found position against the recorded corners.
 */
#include "opencv/footage.h"

#include "app/art/stages.h"
#include "app/art/targets.h"
#include "platform/render/rgba_image.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace pingxi::footage {

namespace {

// Multiplies an angle in degrees to give radians, which the rotations and sines below take.
constexpr double degrees = std::numbers::pi / 180.0;
// The background is drawn larger than the frame, so that the shaking camera
// never looks past its edge.
const cv::Size backdrop_size(800, 600);

// Copies the colours into OpenCV's blue, green, red order and drops the alpha.
cv::Mat bgr_of(const Sprite& sprite)
{
    cv::Mat bgr(sprite.height, sprite.width, CV_8UC3);
    for (int row = 0; row < sprite.height; ++row)
        for (int x = 0; x < sprite.width; ++x) {
            // The rows lie one after another without padding. The cast comes before the product so
            // that the index is computed in `std::size_t`, not in `int`.
            const std::uint32_t p = sprite.rgba[static_cast<std::size_t>(row) * sprite.width + x];
            bgr.at<cv::Vec3b>(row, x) = {blue_of(p), green_of(p), red_of(p)};
        }
    return bgr;
}

// The focal length in pixels, from the vertical field of view. A frame 480 high seen at 60 degrees
// would give 240 / tan(30°), about 416.
double focal() { return frame_size.height * 0.5 / std::tan(field_of_view * 0.5 * degrees); }

// Pixels are square and the optical axis passes through the frame's middle.
cv::Matx33d intrinsics() { return {focal(), 0.0, frame_size.width * 0.5, 0.0, focal(), frame_size.height * 0.5, 0.0, 0.0, 1.0}; }

// Angles are in radians. With x to the right, y down and z away from the camera, a positive turn
// about z is clockwise on the picture.
cv::Matx33d rotation_x(double a) { return {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)}; }
cv::Matx33d rotation_y(double a) { return {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)}; }
cv::Matx33d rotation_z(double a) { return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1}; }

// The braces evaluate the three draws from left to right, which keeps a seed's colours the same;
// the arguments of a plain function call have no such order.
cv::Scalar any_colour(cv::RNG& random) { return {random.uniform(0.0, 256.0), random.uniform(0.0, 256.0), random.uniform(0.0, 256.0)}; }
// The upper bound of an integer draw is excluded, so the point always lies inside `size`.
cv::Point anywhere(cv::RNG& random, cv::Size size) { return {random.uniform(0, size.width), random.uniform(0, size.height)}; }

std::string letters(cv::RNG& random, int count)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789";
    std::string text;
    // `sizeof` counts the closing zero, hence the minus one: 34 bytes give draws from 0 to 32, the
    // last of the 33 characters.
    for (int i = 0; i < count; ++i)
        text += alphabet[random.uniform(0, static_cast<int>(sizeof alphabet) - 1)];
    return text;
}

// Grey noise at several scales, coloured: stone, leaves, a wall.
cv::Mat textured(cv::RNG& random)
{
    cv::Mat sum(backdrop_size, CV_32FC1, cv::Scalar(0));
    // Each pass spreads random values on a grid about `scale` pixels apart and enlarges it
    // smoothly. At 120 the grid is 8 by 7 cells for the 800 by 600 backdrop.
    for (int scale : {4, 12, 40, 120}) {
        cv::Mat coarse(backdrop_size.height / scale + 2, backdrop_size.width / scale + 2, CV_32FC1);
        random.fill(coarse, cv::RNG::UNIFORM, 0.0, 1.0);
        cv::Mat fine;
        cv::resize(coarse, fine, backdrop_size, 0, 0, cv::INTER_CUBIC);
        // Coarser grids weigh more, 0.19 at scale 4 but 1.35 at 120, so broad patches dominate and
        // the fine grain lies on top.
        sum += fine * (0.15 + 0.01 * scale);
    }
    // The weighted sum can exceed 1, and cubic enlarging can overshoot below 0; the blend below
    // needs a share from 0 to 1.
    cv::normalize(sum, sum, 0.0, 1.0, cv::NORM_MINMAX);
    const cv::Scalar dark = any_colour(random) * 0.4;
    // Each channel lies from 110 to 238, while `dark` stays below 103, so the two ends of the
    // blend differ in every channel.
    const cv::Scalar bright = any_colour(random) * 0.5 + cv::Scalar(110, 110, 110);
    cv::Mat backdrop(backdrop_size, CV_8UC3);
    for (int row = 0; row < backdrop.rows; ++row)
        for (int x = 0; x < backdrop.cols; ++x) {
            const float t = sum.at<float>(row, x);
            const cv::Scalar c = dark * (1.0 - t) + bright * t;
            backdrop.at<cv::Vec3b>(row, x) = {cv::saturate_cast<uchar>(c[0]), cv::saturate_cast<uchar>(c[1]), cv::saturate_cast<uchar>(c[2])};
        }
    return backdrop;
}

// Our own pictures of the district, softened as a lens would.
cv::Mat photo(int variant)
{
    // Drawn on the first call and kept. The variant picks one by remainder, so variants beyond the
    // number of stages repeat the pictures.
    static const std::vector<cv::Mat> drawn = [] {
        std::vector<cv::Mat> pictures;
        for (const stages::Stage& stage : stages::all()) {
            cv::Mat picture = bgr_of(stage.draw(stages::Look::as_it_is).to_sprite("scene"));
            cv::resize(picture, picture, backdrop_size, 0, 0, cv::INTER_CUBIC);
            cv::GaussianBlur(picture, picture, cv::Size(0, 0), 1.0);
            pictures.push_back(picture);
        }
        return pictures;
    }();
    // A copy of its own, as a `cv::Mat` otherwise shares its pixels and drawing on the backdrop
    // would change the kept picture.
    return drawn[static_cast<std::size_t>(variant) % drawn.size()].clone();
}

void strew_shapes(cv::Mat& backdrop, cv::RNG& random, int count)
{
    for (int i = 0; i < count; ++i) {
        const cv::Point at = anywhere(random, backdrop.size());
        // The draw gives 0 to 3, so the default branch is simply the fourth shape and as likely as
        // the others.
        switch (random.uniform(0, 4)) {
        case 0:
            cv::rectangle(backdrop, at, at + cv::Point(random.uniform(8, 110), random.uniform(8, 80)), any_colour(random), random.uniform(0, 2) ? cv::FILLED : 2);
            break;
        case 1:
            // A thickness of -1 means filled, so some of the circles come out solid.
            cv::circle(backdrop, at, random.uniform(3, 40), any_colour(random), random.uniform(-1, 4));
            break;
        case 2:
            cv::line(backdrop, at, anywhere(random, backdrop.size()), any_colour(random), random.uniform(1, 5));
            break;
        default: {
            std::vector<cv::Point> corners{at, at + cv::Point(random.uniform(-60, 60), random.uniform(-60, 60)),
                at + cv::Point(random.uniform(-60, 60), random.uniform(-60, 60))};
            // Three corners always make a convex shape, which this function requires.
            cv::fillConvexPoly(backdrop, corners, any_colour(random));
        }
        }
    }
}

// Shop signs one over another, each lettered, and lettering between them.
void letter_over(cv::Mat& backdrop, cv::RNG& random, int signs)
{
    const int fonts[] = {cv::FONT_HERSHEY_SIMPLEX, cv::FONT_HERSHEY_DUPLEX, cv::FONT_HERSHEY_COMPLEX, cv::FONT_HERSHEY_TRIPLEX, cv::FONT_HERSHEY_PLAIN};
    for (int i = 0; i < signs; ++i) {
        const cv::Point at = anywhere(random, backdrop.size());
        const cv::Size board(random.uniform(80, 260), random.uniform(40, 120));
        const cv::Scalar ground = any_colour(random);
        cv::rectangle(backdrop, cv::Rect(at, board), ground, cv::FILLED);
        cv::rectangle(backdrop, cv::Rect(at, board), any_colour(random), random.uniform(1, 6));
        // The complement of the board's colour: a ground of (200, 40, 90) is lettered in (55, 215,
        // 165).
        const cv::Scalar ink = cv::Scalar(255, 255, 255) - ground;
        // The three lines divide the board's height: on a board 90 high the baselines lie 22, 52
        // and 82 below its top.
        for (int line = 0; line < 3; ++line)
            cv::putText(backdrop, letters(random, random.uniform(3, 9)), at + cv::Point(6, 22 + line * board.height / 3), fonts[random.uniform(0, 5)],
                random.uniform(0.5, 1.1), ink, random.uniform(1, 3));
    }
    for (int i = 0; i < signs * 2; ++i)
        cv::putText(backdrop, letters(random, random.uniform(4, 12)), anywhere(random, backdrop.size()), fonts[random.uniform(0, 5)], random.uniform(0.4, 1.6),
            any_colour(random), random.uniform(1, 3));
}

cv::Mat backdrop_of(Background kind, int variant)
{
    // The kind and the variant alone decide the seed, so the same pair gives the same backdrop in
    // every clip. A draw added to or moved within a branch changes the backdrops that branch
    // makes.
    cv::RNG random(static_cast<std::uint64_t>(variant) * 7919u + static_cast<std::uint64_t>(kind) * 104729u + 17u);
    switch (kind) {
    case Background::plain: {
        cv::Mat backdrop(backdrop_size, CV_8UC3, any_colour(random) * 0.6 + cv::Scalar(60, 60, 60));
        cv::Mat shade(backdrop_size, CV_8UC3);
        // Darkens the backdrop from 0 at the top to just under 20 at the bottom. The ground colour
        // is at least 60 in each channel, so the subtraction does not reach black.
        for (int row = 0; row < backdrop.rows; ++row)
            shade.row(row).setTo(cv::Scalar::all(20.0 * row / backdrop.rows));
        return backdrop - shade;
    }
    case Background::textured:
        return textured(random);
    case Background::photo:
        return photo(variant);
    case Background::shapes: {
        cv::Mat backdrop(backdrop_size, CV_8UC3, any_colour(random) * 0.5 + cv::Scalar(50, 50, 50));
        strew_shapes(backdrop, random, 160);
        return backdrop;
    }
    case Background::lettered: {
        cv::Mat backdrop = textured(random);
        letter_over(backdrop, random, 60);
        return backdrop;
    }
    }
    // Reached only by a value outside the enumeration, as each case above returns.
    throw std::logic_error("background");
}

// The hand's shake: a few slow sines, different for each seed.
struct Shake {
    explicit Shake(std::uint64_t seed)
    {
        cv::RNG random(seed);
        for (double& p : phase)
            p = random.uniform(0.0, 2.0 * std::numbers::pi);
    }
    // Gives a value from -1.5 to 1.5 for a time in seconds, from one sine of 0.6 and one of 1.7
    // swings a second. The second phase is taken four places on, so `axis` must be below 8.
    double at(std::size_t axis, double t) const
    {
        return std::sin(2.0 * std::numbers::pi * 0.6 * t + phase[axis]) + 0.5 * std::sin(2.0 * std::numbers::pi * 1.7 * t + phase[axis + 4]);
    }
    // Axes 0 to 2 turn the camera, 3 changes the print's distance, and 4 and 5 move it across the
    // picture. Entry 7 also serves as the direction of uneven light.
    std::array<double, 12> phase{};
};

// A print laid in the picture: its homography from the print's pixels.
struct Pose {
    cv::Matx33d rotation;
    cv::Vec3d centre; // camera coordinates of the print's centre, the print 1 unit wide
};

// Maps a print pixel to a frame pixel by three steps, read from right to left in the product: onto
// the print's plane, into camera space, through the lens.
cv::Matx33d print_homography(const Pose& pose, cv::Size print, const cv::Matx33d& camera_turn)
{
    const double s = 1.0 / print.width;
    // Scales the print to a width of 1 with its centre at the origin. For a print of 800 by 600,
    // pixel (0, 0) goes to (-0.5, -0.375).
    const cv::Matx33d to_plane(s, 0, -0.5, 0, s, -0.5 * print.height * s, 0, 0, 1);
    // The turn acts on the centre as well as on the rotation, since the print stands still while
    // the camera turns about its own position.
    const cv::Matx33d r = camera_turn * pose.rotation;
    const cv::Vec3d t = camera_turn * pose.centre;
    // Points of the print have z = 0 in its plane, so the rotation's third column drops out and
    // the translation takes its place.
    const cv::Matx33d extrinsic(r(0, 0), r(0, 1), t[0], r(1, 0), r(1, 1), t[1], r(2, 0), r(2, 1), t[2]);
    return intrinsics() * extrinsic * to_plane;
}

// The order is top left, top right, bottom right, bottom left as printed, whichever way the print
// is turned. `lay` and `placed_right` rely on it.
std::array<cv::Point2f, 4> corners_of(const cv::Matx33d& homography, cv::Size print)
{
    const std::vector<cv::Point2f> from{{0.0f, 0.0f}, {static_cast<float>(print.width), 0.0f},
        {static_cast<float>(print.width), static_cast<float>(print.height)}, {0.0f, static_cast<float>(print.height)}};
    std::vector<cv::Point2f> to;
    cv::perspectiveTransform(from, to, cv::Mat(homography));
    return {to[0], to[1], to[2], to[3]};
}

// The print onto the picture: first brought near its seen size as a lens
// averages it, then warped.
void lay(cv::Mat& frame, const cv::Mat& print, const cv::Matx33d& homography)
{
    const auto corners = corners_of(homography, print.size());
    // The longer of the print's top and bottom edges as seen, so that a tilted print keeps the
    // detail of its nearer end.
    const double seen = std::max(cv::norm(corners[1] - corners[0]), cv::norm(corners[2] - corners[3]));
    // Twice the seen size leaves detail for the warp, whose linear sampling alone would skip
    // pixels in a strong reduction. A print 1000 wide seen at 100 is first brought to 200; a print
    // is not enlarged here.
    double shrink = std::min(1.0, 2.0 * seen / print.cols);
    // Shares the print's pixels for now. The resize below gives it a buffer of its own, so the
    // kept print is not written to.
    cv::Mat small = print;
    if (shrink < 0.99)
        cv::resize(print, small, cv::Size(), shrink, shrink, cv::INTER_AREA);
    else
        shrink = 1.0;
    // Leads from the reduced print's pixels back to the full print's, for which the homography was
    // made. It uses the real sizes, because the resize rounds to whole pixels.
    const cv::Matx33d grow(print.cols / static_cast<double>(small.cols), 0, 0, 0, print.rows / static_cast<double>(small.rows), 0, 0, 0, 1);
    // The transparent border leaves the frame as it was wherever the print does not reach.
    cv::warpPerspective(small, frame, cv::Mat(homography * grow), frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
}

// A hand over the print's left side, `share` of its area.
void cover(cv::Mat& frame, const cv::Matx33d& homography, cv::Size print, float share)
{
    const float w = static_cast<float>(print.width) * share;
    const float h = static_cast<float>(print.height);
    // In print pixels, reaching 40 past the top, bottom and left edges so that no strip of paper
    // shows there. A share of 0.5 ends at the print's middle.
    const std::vector<cv::Point2f> from{{-40.0f, -40.0f}, {w, -40.0f}, {w, h + 40.0f}, {-40.0f, h + 40.0f}};
    std::vector<cv::Point2f> to;
    cv::perspectiveTransform(from, to, cv::Mat(homography));
    std::vector<cv::Point> hand(to.begin(), to.end());
    cv::fillConvexPoly(frame, hand, cv::Scalar(120, 150, 205), cv::LINE_AA);
}

void smear(cv::Mat& frame, float length, double angle)
{
    // Setting the lowest bit makes the side odd, so the kernel has a middle pixel: a length of 20
    // gives 21, and 6 gives 7.
    const int side = static_cast<int>(std::ceil(length)) | 1;
    cv::Mat kernel(side, side, CV_32FC1, cv::Scalar(0));
    const cv::Point2d c(side / 2.0, side / 2.0);
    const cv::Point2d d(std::cos(angle) * length / 2.0, std::sin(angle) * length / 2.0);
    cv::line(kernel, c - d, c + d, cv::Scalar(1.0), 1, cv::LINE_AA);
    // The weights must add up to 1, or the blur would also brighten or darken the picture.
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
}

void defocus(cv::Mat& frame, float radius)
{
    // Room for the whole disc around a middle pixel: a radius of 4 gives a side of 9.
    const int side = 2 * static_cast<int>(std::ceil(radius)) + 1;
    cv::Mat kernel(side, side, CV_32FC1, cv::Scalar(0));
    cv::circle(kernel, cv::Point(side / 2, side / 2), static_cast<int>(std::round(radius)), cv::Scalar(1.0), cv::FILLED, cv::LINE_AA);
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(frame, frame, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT);
}

// The exposure times a light falling off from one side to a quarter.
void light(cv::Mat& frame, float exposure, bool uneven, double direction)
{
    cv::Mat gain(frame.size(), CV_32FC1, cv::Scalar(exposure));
    if (uneven) {
        const cv::Point2d along(std::cos(direction), std::sin(direction));
        for (int row = 0; row < frame.rows; ++row)
            for (int x = 0; x < frame.cols; ++x) {
                // Both directions are divided by half the width, so the light falls off equally
                // fast whichever way it runs. At t = 1 the factor is 1.10, at 0 it is 0.65, and at
                // -1 the 0.20 is raised to 0.22.
                const double t = ((x - frame.cols * 0.5) * along.x + (row - frame.rows * 0.5) * along.y) / (frame.cols * 0.5);
                gain.at<float>(row, x) = exposure * static_cast<float>(std::clamp(0.65 + 0.45 * t, 0.22, 1.15));
            }
    }
    cv::Mat lit;
    frame.convertTo(lit, CV_32FC3);
    cv::Mat gains;
    cv::merge(std::vector<cv::Mat>{gain, gain, gain}, gains);
    cv::multiply(lit, gains, lit);
    // The product was taken in floats; only here is it rounded, and values above 255 become 255.
    lit.convertTo(frame, CV_8UC3);
}

void add_noise(cv::Mat& frame, float sigma, cv::RNG& random)
{
    // Signed 16-bit values, since half of the noise is negative. The last conversion brings the
    // sum back into range: 5 with a noise of -9 becomes 0.
    cv::Mat noise(frame.size(), CV_16SC3);
    random.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    cv::Mat noisy;
    frame.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(frame, CV_8UC3);
}

// Encodes and decodes in memory, which leaves the real block artefacts of the format. The frame
// ends up in a new buffer.
void compress(cv::Mat& frame, int quality)
{
    std::vector<uchar> bytes;
    cv::imencode(".jpg", frame, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    frame = cv::imdecode(bytes, cv::IMREAD_COLOR);
}

// What a camera does to every picture, after the scene is laid out.
void develop(cv::Mat& frame, const Condition& condition, double t, const Shake& shake, cv::RNG& random)
{
    // The blur's length is fixed by the condition, while its angle follows the change of shake
    // axes 0 and 1 over the next 0.05 s and so varies from frame to frame.
    if (condition.motion_blur > 0.0f)
        smear(frame, condition.motion_blur, std::atan2(shake.at(1, t + 0.05) - shake.at(1, t), shake.at(0, t + 0.05) - shake.at(0, t)));
    if (condition.defocus > 0.0f)
        defocus(frame, condition.defocus);
    if (condition.light != 1.0f || condition.uneven)
        light(frame, condition.light, condition.uneven, shake.phase[7]);
    // A dim picture is a noisy one: the sensor's gain goes up.
    const float sigma = condition.light < 0.5f ? std::max(condition.noise, 2.0f) : condition.noise;
    // Noise is added after the blurs, which would average it away, and before the JPEG step, so
    // that the compression has to deal with it.
    if (sigma > 0.0f)
        add_noise(frame, sigma, random);
    if (condition.jpeg > 0)
        compress(frame, condition.jpeg);
}

// The camera's own turn at time t: a degree or two either way.
cv::Matx33d camera_turn(const Shake& shake, double t)
{
    // The shake reaches 1.5 at most, so the turns stay within 1.8, 2.25 and 1.5 degrees about x, y
    // and z.
    return rotation_x(1.2 * degrees * shake.at(0, t)) * rotation_y(1.5 * degrees * shake.at(1, t)) * rotation_z(1.0 * degrees * shake.at(2, t));
}

cv::Mat backdrop_view(const cv::Mat& backdrop, const cv::Matx33d& turn)
{
    // The background far off: only the camera's turn moves it.
    const cv::Matx33d centre(1, 0, -(backdrop_size.width - frame_size.width) / 2.0, 0, 1, -(backdrop_size.height - frame_size.height) / 2.0, 0, 0, 1);
    cv::Mat frame;
    // For a camera that only turns, the mapping needs no depth: back through the lens, turned, and
    // through the lens again. `centre` first lines up the middles of backdrop and frame, a shift
    // of 80 and 60 for a frame of 640 by 480.
    cv::warpPerspective(backdrop, frame, cv::Mat(intrinsics() * turn * intrinsics().inv() * centre), frame_size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    return frame;
}

// Where a print stands: `size` of the frame's width away, turned and tilted,
// its centre at `at` (shares of the frame), swaying a little with time.
Pose pose_of(float size, double roll, double tilt, double tilt_axis, cv::Point2d at, const Shake& shake, double t)
{
    // A print 1 unit wide covers focal / distance pixels, so this is the distance at which it
    // fills `size` of the width. The sway changes it by up to 6 percent either way.
    const double distance = focal() / (size * frame_size.width) * (1.0 + 0.04 * shake.at(3, t));
    // Undoes the projection, so the centre lands on `at` whatever the distance: a share of 0.5
    // gives 0, the optical axis.
    const double x = (at.x - 0.5) * frame_size.width * distance / focal();
    const double y = (at.y - 0.5) * frame_size.height * distance / focal();
    // Tilts about a line lying in the print's plane, at `tilt_axis` from its y axis. Turning back
    // by the same angle leaves no extra roll behind.
    const cv::Matx33d tilted = rotation_z(tilt_axis) * rotation_y(tilt) * rotation_z(-tilt_axis);
    // The rightmost turn acts first: a nod of up to 3 degrees, then the tilt, then the roll.
    return {rotation_z(roll) * tilted * rotation_x(2.0 * degrees * shake.at(2, t)), {x, y, distance}};
}

// Paper's white, with shapes of every kind strewn over it.
cv::Mat confetti(cv::RNG& random, cv::Size size)
{
    cv::Mat paper(size, CV_8UC3, cv::Scalar(236, 240, 242));
    for (int i = 0; i < 170; ++i) {
        const cv::Point at = anywhere(random, size);
        const int s = random.uniform(5, 22);
        switch (random.uniform(0, 4)) {
        case 0:
            cv::circle(paper, at, s / 2, any_colour(random), cv::FILLED, cv::LINE_AA);
            break;
        case 1:
            // The height is 0.3 to 1.1 times the width; the smallest, 5 * 3 / 10, still comes to
            // one pixel.
            cv::rectangle(paper, cv::Rect(at, cv::Size(s, s * random.uniform(3, 12) / 10)), any_colour(random), cv::FILLED);
            break;
        case 2:
            cv::circle(paper, at, s / 2, any_colour(random), 2, cv::LINE_AA);
            break;
        default:
            cv::line(paper, at, at + cv::Point(random.uniform(-2 * s, 2 * s), random.uniform(-2 * s, 2 * s)), any_colour(random), random.uniform(2, 5), cv::LINE_AA);
        }
    }
    return paper;
}

// A sign that looks like ours at a glance: a dark frame, a board or a
// crossbuck, shapes on white; drawn afresh for each variant.
cv::Mat lookalike(int variant)
{
    // Seeded by the variant alone, so a variant is the same sign under every condition. The
    // remainder by 3 chooses the design, the generator its confetti and letters.
    cv::RNG random(static_cast<std::uint64_t>(variant) * 31337u + 5u);
    const cv::Size size(targets::width, targets::height);
    cv::Mat sign = confetti(random, size);
    const int w = size.width;
    const int h = size.height;
    switch (variant % 3) {
    case 0:
        cv::rectangle(sign, cv::Rect(w * 30 / 100, h * 58 / 100, 14, h / 3), cv::Scalar(60, 60, 90), cv::FILLED);
        cv::rectangle(sign, cv::Rect(w * 20 / 100, h * 22 / 100, w * 64 / 100, h * 38 / 100), cv::Scalar(158, 82, 31), cv::FILLED);
        cv::putText(sign, letters(random, 5), cv::Point(w * 26 / 100, h * 46 / 100), cv::FONT_HERSHEY_DUPLEX, 1.6, cv::Scalar(255, 255, 255), 4);
        break;
    case 1:
        cv::line(sign, cv::Point(w * 18 / 100, h * 14 / 100), cv::Point(w * 62 / 100, h * 44 / 100), cv::Scalar(41, 204, 247), 16);
        cv::line(sign, cv::Point(w * 62 / 100, h * 14 / 100), cv::Point(w * 18 / 100, h * 44 / 100), cv::Scalar(41, 204, 247), 16);
        cv::circle(sign, cv::Point(w * 31 / 100, h * 56 / 100), h * 6 / 100, cv::Scalar(36, 41, 214), cv::FILLED);
        break;
    default:
        cv::rectangle(sign, cv::Rect(w * 16 / 100, h * 40 / 100, w * 66 / 100, h * 6 / 100), cv::Scalar(40, 90, 140), cv::FILLED);
        cv::rectangle(sign, cv::Rect(w * 16 / 100, h * 50 / 100, w * 66 / 100, h * 6 / 100), cv::Scalar(40, 90, 140), cv::FILLED);
        cv::ellipse(sign, cv::Point(w * 26 / 100, h * 44 / 100), cv::Size(w * 6 / 100, h * 5 / 100), 0, 0, 360, cv::Scalar(70, 70, 110), cv::FILLED);
    }
    const int edge = 12;
    // The line is centred on the sheet's edge, so about half of its 24 pixels falls outside and a
    // border of about 12 remains.
    cv::rectangle(sign, cv::Rect(0, 0, w, h), cv::Scalar(40, 30, 30), 2 * edge);
    // This block sits at the top right, whereas `framed_fake` takes a target's block from the top
    // left.
    cv::rectangle(sign, cv::Rect(w - 60, 0, 60, 60), cv::Scalar(40, 30, 30), cv::FILLED);
    return sign;
}

// A target's own frame (its border, its corner block, its row of bars) around
// another inside.
cv::Mat framed_fake(int variant)
{
    const cv::Mat& own = prints()[static_cast<std::size_t>(variant) % prints().size()];
    cv::RNG random(static_cast<std::uint64_t>(variant) * 4099u + 3u);
    // Odd variants hold bare confetti, even ones a look-alike sign. Either must have the target's
    // size, or the masked copy below would allocate a new picture and lose the inside.
    cv::Mat fake = variant % 2 ? confetti(random, own.size()) : lookalike(variant + 7);
    const int edge = 12;
    const int w = own.cols;
    const int h = own.rows;
    // Marks with 255 what is taken from the real print: the border, the top left block and a strip
    // just above the bottom border.
    cv::Mat keep(own.size(), CV_8UC1, cv::Scalar(0));
    cv::rectangle(keep, cv::Rect(0, 0, w, h), cv::Scalar(255), 2 * edge);
    cv::rectangle(keep, cv::Rect(0, 0, 54, 54), cv::Scalar(255), cv::FILLED);
    cv::rectangle(keep, cv::Rect(0, h - edge - 18, w * 6 / 10 + 12, 18), cv::Scalar(255), cv::FILLED);
    own.copyTo(fake, keep);
    return fake;
}

Clip film_prints(const std::string& name, const Condition& condition, const std::vector<std::pair<std::size_t, const cv::Mat*>>& shown, int variant,
    int before, int in_view, int after, bool record)
{
    // The variants go through the condition's backgrounds in turn, so the list must not be empty.
    const Background kind = condition.backgrounds[static_cast<std::size_t>(variant) % condition.backgrounds.size()];
    const cv::Mat backdrop = backdrop_of(kind, variant);
    // The name enters the seed, so clips of different conditions or targets move differently even
    // for the same variant. `std::hash` promises equal results only within one run of the program.
    const std::uint64_t seed = std::hash<std::string>{}(name) ^ (static_cast<std::uint64_t>(variant) * 2654435761u);
    const Shake shake(seed);
    cv::RNG random(seed);
    // The roll is drawn anywhere up to the condition's limit, but the tilt below takes its full
    // angle and leaves only the side to chance.
    const double roll = condition.roll * degrees * random.uniform(-1.0, 1.0);
    const double tilt = condition.tilt * degrees * (random.uniform(0, 2) ? 1.0 : -1.0);
    const double tilt_axis = random.uniform(0.0, 2.0 * std::numbers::pi);
    // Room for the print to sway without leaving the picture, when it fits.
    const double spare = std::max(0.0, 0.5 - condition.size * 0.55);
    std::vector<cv::Point2d> at;
    if (shown.size() == 2) {
        // At 0.36 of the width each, the left print ends at 0.48 at most and the right one starts
        // at 0.52 at least, so upright prints do not overlap.
        at = {{0.27 + random.uniform(-0.03, 0.03), 0.5 + random.uniform(-0.1, 0.1)}, {0.73 + random.uniform(-0.03, 0.03), 0.5 + random.uniform(-0.1, 0.1)}};
    } else {
        // For a size of 0.45, `spare` is about 0.25 and the centre moves up to 0.18 sideways. From
        // a size of about 0.91 on it is 0 and the print stays centred.
        at = {{0.5 + random.uniform(-spare, spare) * 0.7, 0.5 + random.uniform(-spare, spare) * 0.5}};
    }
    Clip clip{name, {}, {}};
    const int frames = before + in_view + after;
    for (int i = 0; i < frames; ++i) {
        // Time in seconds at 30 frames a second, which sets how far the shake moves between two
        // frames.
        const double t = i / 30.0;
        const cv::Matx33d turn = camera_turn(shake, t);
        cv::Mat frame = backdrop_view(backdrop, turn);
        std::vector<Placed> truth;
        if (i >= before && i < before + in_view) {
            for (std::size_t k = 0; k < shown.size(); ++k) {
                const cv::Mat& print = *shown[k].second;
                const float size = shown.size() == 2 ? 0.36f : condition.size;
                // Both prints of a pair sway by the same amount, so their distance from each other
                // hardly changes.
                const cv::Point2d sway = at[k] + cv::Point2d(0.02 * shake.at(4, t), 0.02 * shake.at(5, t));
                const cv::Matx33d homography = print_homography(pose_of(size, roll, tilt, tilt_axis, sway, shake, t), print.size(), turn);
                lay(frame, print, homography);
                if (condition.occlusion > 0.0f)
                    cover(frame, homography, print.size(), condition.occlusion);
                // The corners are those of the whole print, even where a hand covers part of it.
                // Decoys record nothing, so their truth stays empty.
                if (record)
                    truth.push_back({shown[k].first, corners_of(homography, print.size())});
            }
        }
        // Runs once per frame, after the last print, so that backdrop, prints and hand are
        // degraded alike.
        develop(frame, condition, t, shake, random);
        clip.frames.push_back(frame);
        // Added for frames without a print too, so that `truth` and `frames` share their indices.
        clip.truth.push_back(std::move(truth));
    }
    return clip;
}

} // namespace

// Has the same order as `targets::all()`, so one index serves both. `film` keeps pointers to the
// elements while it works, which is sound because the list does not change once built.
const std::vector<cv::Mat>& prints()
{
    static const std::vector<cv::Mat> drawn = [] {
        std::vector<cv::Mat> pictures;
        for (const targets::Target& target : targets::all())
            pictures.push_back(bgr_of(target.draw().to_sprite(std::string(target.name))));
        return pictures;
    }();
    return drawn;
}

const std::vector<Condition>& conditions()
{
    using enum Background;
    // A field left out keeps its default from `Condition`. The name is the key for `condition()`
    // and also enters the clip's seed, so renaming an entry changes its footage.
    static const std::vector<Condition> all = [] {
        std::vector<Condition> c;
        c.push_back({.name = "size 80 %", .size = 0.8f});
        c.push_back({.name = "size 60 %", .size = 0.6f});
        c.push_back({.name = "size 40 %", .size = 0.4f});
        c.push_back({.name = "turned", .size = 0.45f, .roll = 180.0f});
        c.push_back({.name = "noise", .size = 0.45f, .noise = 14.0f});
        c.push_back({.name = "JPEG 25", .size = 0.45f, .jpeg = 25});
        c.push_back({.name = "half covered", .size = 0.5f, .occlusion = 0.5f});
        c.push_back({.name = "two targets", .two = true});
        c.push_back({.name = "plain background", .size = 0.45f, .backgrounds = {plain}});
        c.push_back({.name = "textured background", .size = 0.45f, .backgrounds = {textured}});
        c.push_back({.name = "size 20 %", .hard = true, .size = 0.2f});
        c.push_back({.name = "size 15 %", .hard = true, .size = 0.15f});
        c.push_back({.name = "size 10 %", .hard = true, .size = 0.1f});
        c.push_back({.name = "tilt 60°", .hard = true, .size = 0.45f, .tilt = 60.0f});
        c.push_back({.name = "motion blur 20 px", .hard = true, .size = 0.45f, .motion_blur = 20.0f});
        c.push_back({.name = "defocus 4 px", .hard = true, .size = 0.45f, .defocus = 4.0f});
        c.push_back({.name = "dim ×0.12", .hard = true, .size = 0.45f, .light = 0.12f});
        c.push_back({.name = "uneven light", .hard = true, .size = 0.45f, .uneven = true});
        c.push_back({.name = "lettered background", .hard = true, .size = 0.45f, .backgrounds = {lettered}});
        // Variants 0 to 3 take the four backgrounds in this order, and variant 4 starts again.
        c.push_back({.name = "phone mix", .hard = true, .size = 0.3f, .roll = 20.0f, .tilt = 30.0f, .noise = 6.0f, .jpeg = 35, .motion_blur = 6.0f,
            .uneven = true, .backgrounds = {textured, photo, shapes, lettered}});
        return c;
    }();
    return all;
}

// The name must match exactly, spaces and signs included; a wrong one throws. The reference stays
// valid, since the list is kept for the whole run.
const Condition& condition(const std::string& name)
{
    for (const Condition& c : conditions())
        if (c.name == name)
            return c;
    throw std::invalid_argument("no footage condition " + name);
}

// `target` must be a valid index of `prints()`; it is not checked here.
Clip film(const Condition& condition, std::size_t target, int variant, int before, int in_view, int after)
{
    std::vector<std::pair<std::size_t, const cv::Mat*>> shown{{target, &prints()[target]}};
    if (condition.two) {
        // The next target in the list, the last one being paired with the first.
        const std::size_t other = (target + 1) % prints().size();
        shown.push_back({other, &prints()[other]});
    }
    return film_prints(condition.name + " / " + std::to_string(target) + " / " + std::to_string(variant), condition, shown, variant, before, in_view,
        after, true);
}

Clip film_decoy(Decoy decoy, const Condition& condition, int variant, int frames)
{
    const cv::Mat print = decoy == Decoy::lookalike_sign ? lookalike(variant) : framed_fake(variant);
    const std::string name = std::string(decoy == Decoy::lookalike_sign ? "look-alike sign" : "framed fake") + " / " + condition.name + " / " + std::to_string(variant);
    // The index 0 only fills the pair: with recording off it does not reach the truth. The decoy
    // is in view from the first frame to the last.
    return film_prints(name, condition, {{0, &print}}, variant, 0, frames, 0, false);
}

// Corners are compared one by one in their fixed order, so a print found in the right place but
// upside down fails.
bool placed_right(const std::array<cv::Point2f, 4>& truth, const std::array<cv::Point2f, 4>& seen)
{
    double off = 0.0;
    for (std::size_t i = 0; i < 4; ++i)
        off += cv::norm(truth[i] - seen[i]) / 4.0;
    const double diagonal = std::max(cv::norm(truth[2] - truth[0]), cv::norm(truth[3] - truth[1]));
    // The mean error may be a tenth of the longer diagonal, but at least 6 pixels: 30 for a
    // diagonal of 300, and 6 for one of 40.
    return off <= std::max(6.0, 0.1 * diagonal);
}

} // namespace pingxi::footage
