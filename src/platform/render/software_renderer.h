#pragma once

#include "platform/render/glyph_atlas.h"
#include "platform/render/rasterizer.h"
#include "platform/render/rgba_image.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/color.h"
#include "platform/ui/sprite.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <vector>

namespace pingxi {

class Camera;
class CameraView;
class Canvas;
class Halo;
class MeshRenderer;
class SceneObject;
class SpriteRenderer;
class UiRect;
class World;

// Draws a frame of the world into an image, without any display: the 3D
// view from the first live camera in scene order (meshes, then the
// see-through things farthest first: see-through meshes, sprites in the
// scene, glows), then every live canvas by sort order (scene order among
// equals), each widget in scene order. The window shows the image; the
// headless mode saves it.
class SoftwareRenderer {
public:
    // Text is drawn with these characters; without them it is left out.
    explicit SoftwareRenderer(GlyphSource* glyphs = nullptr);

    // The image takes the world's screen size.
    void render(const World& world, RgbaImage& image);

    Color sky_color{0.70f, 0.83f, 0.93f, 1.0f};
    // The way the sunlight goes: from high in the south-east, so that the
    // faces of a box seen from the usual views differ in shade.
    Vec3 sun_direction{-0.35f, -1.0f, 0.45f};

private:
    // What the 3D view shows, gathered in scene order.
    struct SceneContent {
        std::vector<const MeshRenderer*> meshes;
        std::vector<const SpriteRenderer*> sprites;
        std::vector<const Halo*> halos;
    };
    void draw_scene(const Camera& camera, const SceneContent& content);
    void draw_mesh(const MeshRenderer& renderer, const glm::mat4& model, const glm::mat4& view_projection, Vec3 eye,
        Rasterizer::Blend blend);
    void draw_sprite(const SpriteRenderer& renderer, const glm::mat4& model_view_projection);
    void draw_halo(const Halo& halo, const Camera& camera, const glm::mat4& view_projection);
    // A panel's camera: its picture drawn on its own, then laid on the quad.
    void draw_camera_view(const CameraView& view, const UiPainter::Quad& quad);
    void draw_canvas(const SceneObject& canvas);
    void draw_widgets(const SceneObject& object);
    // Where a widget of the canvas being drawn lies on the screen.
    struct Placed {
        UiPainter::Quad quad;
        float pixels_per_unit = 0.0f;
    };
    Placed place(const SceneObject& object, const UiRect& rect) const;

    // What the 3D views of this frame show.
    SceneContent content_;
    RgbaImage panel_image_;
    Sprite panel_picture_;

    std::unique_ptr<GlyphAtlas> atlas_;
    Rasterizer rasterizer_;
    UiPainter painter_;
    RgbaImage* image_ = nullptr;
    // The canvas being drawn: its object, its space and its scale to pixels.
    struct CanvasSpace {
        const SceneObject* object = nullptr;
        glm::mat4 world_to_canvas{1.0f};
        float scale = 1.0f;
    } canvas_;
    // Kept between frames to spare the allocations.
    std::vector<Vec3> world_points_;
    std::vector<glm::vec4> clip_points_;
};

} // namespace pingxi
