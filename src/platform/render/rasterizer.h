#pragma once

#include "platform/render/rgba_image.h"
#include "platform/rotation.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace pingxi {

struct Sprite;

// Fills triangles given in clip space into an image, with a depth buffer.
// The buffer holds 1/w, which stays precise at every distance, so the flat
// map layers a few centimetres apart do not fight at a kilometre.
class Rasterizer {
public:
    enum class Blend {
        opaque,      // writes the depth
        translucent, // blends by alpha, tested against the depth but not writing it
    };

    // A corner of a triangle: where it is after the projection, and which
    // place of a sprite it shows (u across, v up, each 0 to 1).
    struct Corner {
        glm::vec4 position{0.0f};
        Vec2 uv{0.0f};
    };

    // Starts a frame in `image`: nothing farther than `far_plane` will show.
    void begin(RgbaImage& image, float far_plane);

    // Triangles are cut at the near plane and at a guard band round the
    // screen, so that one reaching behind the camera or far off-screen still
    // fills right.
    void draw(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, std::uint32_t color, Blend blend);
    // The sprite laid on the triangle, tinted, blended by its alpha.
    void draw_sprite(const Corner& a, const Corner& b, const Corner& c, const Sprite& sprite, std::uint32_t tint);
    // The whole sprite on a quad: lower left, lower right, upper right, upper
    // left, as two triangles. A quad that faces the screen square on, upright,
    // as a backdrop does, is copied (and scaled) row by row instead, to the
    // same pixels. Whether it was copied.
    bool draw_sprite_quad(const std::array<Corner, 4>& quad, const Sprite& sprite, std::uint32_t tint);
    // A round glow fading from `color` at its centre to nothing at `radius`
    // pixels; hidden where something nearer than `inverse_w` covers it.
    void draw_glow(Vec2 centre, float radius, float inverse_w, std::uint32_t color);

private:
    struct ScreenVertex {
        double x;
        double y;
        double inverse_w;
        double u_over_w;
        double v_over_w;
    };
    struct Paint {
        std::uint32_t color;
        Blend blend;
        const Sprite* sprite;
    };
    void clip_and_fill(const Corner& a, const Corner& b, const Corner& c, const Paint& paint);
    void fill(ScreenVertex v0, ScreenVertex v1, ScreenVertex v2, const Paint& paint);

    RgbaImage* image_ = nullptr;
    std::vector<float> depth_;
    std::vector<int> columns_; // a copied sprite's texel column of each screen column
};

} // namespace pingxi
