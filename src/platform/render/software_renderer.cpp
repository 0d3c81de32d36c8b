/*
 * Turns scene objects into triangles and quads on the CPU and hands them to the rasterizer and the
 * painter. render gathers the live components into content_, and draw_scene draws them through a
 * camera into whatever image_ points at. The canvases come after, laid over the finished picture:
 * a walk down each one places its widgets through canvas_ and may call draw_scene again for a
 * panel's camera. So image_, content_ and canvas_ must be set before the methods that read them.
 */
#include "platform/render/software_renderer.h"

#include "platform/camera.h"
#include "platform/halo.h"
#include "platform/render/camera_view.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/world.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace pingxi {

namespace {

constexpr float ambient = 0.55f;
constexpr float diffuse = 0.45f;

// Absolute values, because a mirrored axis has a negative scale: (1, -3, 2) gives 3. The largest
// axis makes a scaled bounding sphere still enclose an unevenly stretched object.
float largest_scale(Vec3 scale) { return std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)}); }

// Whether a sphere in the camera's space can be seen at all.
bool sphere_in_view(Vec3 centre, float radius, const Camera& camera, float aspect)
{
    if (centre.z + radius < camera.near_plane || centre.z - radius > camera.far_plane)
        return false;
    const float t = std::tan(glm::radians(camera.field_of_view) * 0.5f);
    const float ta = t * aspect;
    // The four sides of the view, as outward normals in the camera's space.
    const Vec3 sides[] = {{0.0f, 1.0f, -t}, {0.0f, -1.0f, -t}, {1.0f, 0.0f, -ta}, {-1.0f, 0.0f, -ta}};
    // The normals are not of unit length, so the radius is scaled by their length instead. With a
    // 90 degree view, t is 1 and the top normal (0, 1, -1) has length 1.41: a centre at (0, 12,
    // 10) gives 2, out of view for radius 1 but kept for radius 2.
    for (const Vec3& side : sides)
        if (glm::dot(side, centre) > radius * glm::length(side))
            return false;
    return true;
}

std::uint32_t shaded(const Color& color, float light, Rasterizer::Blend blend)
{
    const std::uint8_t alpha = blend == Rasterizer::Blend::opaque ? 255 : to_byte(color.a);
    return pack_rgba(to_byte(color.r * light), to_byte(color.g * light), to_byte(color.b * light), alpha);
}

} // namespace

// atlas_ is declared before painter_ and so is built first, which the painter needs because it
// borrows the pointer; without glyphs that pointer is null.
SoftwareRenderer::SoftwareRenderer(GlyphSource* glyphs)
    : atlas_(glyphs ? std::make_unique<GlyphAtlas>(*glyphs) : nullptr), painter_(atlas_.get())
{
}

void SoftwareRenderer::render(const World& world, RgbaImage& image)
{
    const Vec2 screen = world.screen_size();
    const int width = std::max(0, static_cast<int>(std::lround(screen.x)));
    const int height = std::max(0, static_cast<int>(std::lround(screen.y)));
    if (image.width != width || image.height != height)
        image.resize(width, height);
    image_ = &image;
    std::fill(image.pixels.begin(), image.pixels.end(), shaded(sky_color, 1.0f, Rasterizer::Blend::opaque));

    const Camera* camera = nullptr;
    SceneContent& content = content_;
    // Kept in a member because a CameraView met later, while the canvases are drawn, shows this
    // same content through its own camera.
    content = {};
    std::vector<const Canvas*> canvases;
    std::vector<const Camera*> cameras;
    std::vector<const Camera*> in_panels;
    world.for_each_live_component([&](Component& component) {
        if (auto* mesh = component_cast<const MeshRenderer>(component))
            content.meshes.push_back(mesh);
        else if (auto* sprite = component_cast<const SpriteRenderer>(component))
            content.sprites.push_back(sprite);
        else if (auto* halo = component_cast<const Halo>(component))
            content.halos.push_back(halo);
        else if (auto* canvas = component_cast<const Canvas>(component))
            canvases.push_back(canvas);
        else if (auto* found = component_cast<const Camera>(component))
            cameras.push_back(found);
        else if (auto* view = component_cast<const CameraView>(component))
            in_panels.push_back(view->camera);
    });
    // A panel's camera draws in its panel only.
    for (const Camera* found : cameras)
        if (!camera && std::find(in_panels.begin(), in_panels.end(), found) == in_panels.end())
            camera = found;
    if (camera)
        draw_scene(*camera, content);

    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
    painter_.set_target(image);
    for (const Canvas* canvas : canvases)
        draw_canvas(canvas->object());
}

// Draws into image_ and takes the aspect from it, so a panel gets its own proportions. The caller
// has already filled the image with the sky.
void SoftwareRenderer::draw_scene(const Camera& camera, const SceneContent& content)
{
    rasterizer_.begin(*image_, camera.far_plane);
    const glm::mat4 view = camera.view_matrix();
    const float aspect = image_->height > 0 ? static_cast<float>(image_->width) / image_->height : 1.0f;
    const glm::mat4 view_projection = camera.projection_matrix(aspect) * view;
    const Vec3 eye = camera.object().transform().position();

    // The see-through things wait until every solid one is in the depth buffer.
    struct SeeThrough {
        const Component* component;
        glm::mat4 model;
        float distance;
    };
    std::vector<SeeThrough> see_through;
    // Tests an object's bounding sphere, given in its own space, and hands back the depth of its
    // centre in the camera's space, which later orders the see-through things.
    auto visible = [&](const Transform& transform, const glm::mat4& model, Vec3 centre, float radius, float& distance) {
        const Vec3 in_view = Vec3(view * model * glm::vec4(centre, 1.0f));
        distance = in_view.z;
        return sphere_in_view(in_view, radius * largest_scale(transform.lossy_scale()), camera, aspect);
    };

    std::vector<std::pair<const MeshRenderer*, glm::mat4>> on_top;
    for (const MeshRenderer* renderer : content.meshes) {
        // draw_mesh follows the mesh pointer without a check, so a renderer without one must stop
        // here.
        if (!renderer->mesh || renderer->color.a <= 0.0f)
            continue;
        const Transform& transform = renderer->object().transform();
        const glm::mat4 model = transform.local_to_world();
        float distance = 0.0f;
        if (!visible(transform, model, renderer->mesh->bounds_center, renderer->mesh->bounds_radius, distance))
            continue;
        // Asked first, so that a see-through mesh marked on_top waits for the last pass and is not
        // sorted among the others.
        if (renderer->on_top)
            on_top.push_back({renderer, model});
        else if (renderer->color.a < 1.0f)
            see_through.push_back({renderer, model, distance});
        else
            draw_mesh(*renderer, model, view_projection, eye, Rasterizer::Blend::opaque);
    }
    for (const SpriteRenderer* renderer : content.sprites) {
        const Transform& transform = renderer->object().transform();
        const glm::mat4 model = transform.local_to_world();
        float distance = 0.0f;
        // 0.7072 is half the diagonal of the unit square that draw_sprite lays out, sqrt(0.5) =
        // 0.70711 rounded up, so the corners stay inside the sphere.
        if (renderer->sprite && renderer->color.a > 0.0f && visible(transform, model, Vec3(0.0f), 0.7072f, distance))
            see_through.push_back({renderer, model, distance});
    }
    // A glow's size is taken in world units, untouched by its object's scale. Its model matrix is
    // a filler, as draw_halo starts from the position.
    for (const Halo* halo : content.halos) {
        const Vec3 in_view = Vec3(view * glm::vec4(halo->object().transform().position(), 1.0f));
        if (halo->color.a > 0.0f && sphere_in_view(in_view, halo->size, camera, aspect))
            see_through.push_back({halo, glm::mat4(1.0f), in_view.z});
    }

    // Blending depends on the order, so the larger depth goes first. Depths are those of the
    // centres, and equal ones keep the order they were gathered in.
    std::stable_sort(see_through.begin(), see_through.end(), [](const SeeThrough& a, const SeeThrough& b) { return a.distance > b.distance; });
    for (const SeeThrough& item : see_through) {
        if (const auto* mesh = component_cast<const MeshRenderer>(*item.component))
            draw_mesh(*mesh, item.model, view_projection, eye, Rasterizer::Blend::translucent);
        else if (const auto* sprite = component_cast<const SpriteRenderer>(*item.component))
            draw_sprite(*sprite, view_projection * item.model);
        else if (const auto* halo = component_cast<const Halo>(*item.component))
            draw_halo(*halo, camera, view_projection);
    }
    if (on_top.empty())
        return;
    // A depth of their own: only each other hides them.
    rasterizer_.begin(*image_, camera.far_plane);
    // Solid ones first, so that the see-through ones blend over them; within each group scene
    // order stays, without a sort by distance.
    std::stable_partition(on_top.begin(), on_top.end(), [](const auto& item) { return item.first->color.a >= 1.0f; });
    for (const auto& [renderer, model] : on_top)
        draw_mesh(*renderer, model, view_projection, eye, renderer->color.a < 1.0f ? Rasterizer::Blend::translucent : Rasterizer::Blend::opaque);
}

void SoftwareRenderer::draw_mesh(const MeshRenderer& renderer, const glm::mat4& model, const glm::mat4& view_projection,
    Vec3 eye, Rasterizer::Blend blend)
{
    const Mesh& mesh = *renderer.mesh;
    world_points_.clear();
    clip_points_.clear();
    for (const Vec3& vertex : mesh.vertices) {
        const glm::vec4 world = model * glm::vec4(vertex, 1.0f);
        world_points_.push_back(Vec3(world));
        clip_points_.push_back(view_projection * world);
    }
    const Vec3 towards_sun = -glm::normalize(sun_direction);
    const std::uint32_t unlit = shaded(renderer.color, 1.0f, blend);
    for (const auto& triangle : mesh.triangles) {
        if (triangle[0] >= mesh.vertices.size() || triangle[1] >= mesh.vertices.size() || triangle[2] >= mesh.vertices.size())
            continue;
        const Vec3& a = world_points_[triangle[0]];
        Vec3 normal = glm::cross(world_points_[triangle[1]] - a, world_points_[triangle[2]] - a);
        const bool seen_from_behind = glm::dot(normal, eye - a) < 0.0f;
        // A see-through solid shows its near side only, so that it is not
        // laid on twice; a solid one shows either side, which forgives a mesh
        // turned inside out.
        if (blend == Rasterizer::Blend::translucent && seen_from_behind)
            continue;
        std::uint32_t color = unlit;
        if (renderer.shading == MeshRenderer::Shading::flat) {
            const float length = glm::length(normal);
            // Corners in a line or on one spot give a zero normal, which cannot be normalised.
            if (length <= 0.0f)
                continue;
            // Dividing by the negative length also turns the normal round to the eye, so the side
            // that is seen is the side that is lit: (0, -2, 0) seen from behind becomes (0, 1, 0).
            normal /= seen_from_behind ? -length : length;
            // A face 60 degrees off the sun gets 0.55 + 0.45 * 0.5 = 0.775, so a full channel
            // comes out as 198; one turned away keeps 0.55.
            color = shaded(renderer.color, ambient + diffuse * std::max(0.0f, glm::dot(normal, towards_sun)), blend);
        }
        rasterizer_.draw(clip_points_[triangle[0]], clip_points_[triangle[1]], clip_points_[triangle[2]], color, blend);
    }
}

void SoftwareRenderer::draw_sprite(const SpriteRenderer& renderer, const glm::mat4& model_view_projection)
{
    // A square of one unit on the object's x-y plane, the picture's left at -x.
    auto corner = [&](float x, float y) {
        return Rasterizer::Corner{model_view_projection * glm::vec4(x, y, 0.0f, 1.0f), {x + 0.5f, y + 0.5f}};
    };
    rasterizer_.draw_sprite_quad({corner(-0.5f, -0.5f), corner(0.5f, -0.5f), corner(0.5f, 0.5f), corner(-0.5f, 0.5f)}, *renderer.sprite,
        pack_color(renderer.color));
}

void SoftwareRenderer::draw_halo(const Halo& halo, const Camera& camera, const glm::mat4& view_projection)
{
    const glm::vec4 clip = view_projection * glm::vec4(halo.object().transform().position(), 1.0f);
    // At w near zero or below, the division would blow up or flip the centre, so a glow whose
    // centre is not past the near plane is dropped whole.
    if (clip.w <= camera.near_plane)
        return;
    // From -1..1 to pixels, with y turned over because rows count from the top: on an 800 by 600
    // image, 0.5 on both axes gives (600, 150).
    const Vec2 centre{(clip.x / clip.w + 1.0f) * 0.5f * image_->width, (1.0f - clip.y / clip.w) * 0.5f * image_->height};
    // The projection's vertical scale turns the size into a height on the screen: size 2 at w 10,
    // with a scale of 1 and 600 rows, gives a radius of 60 pixels.
    const float radius = halo.size * camera.projection_matrix()[1][1] * 0.5f * image_->height / clip.w;
    // Tested at the near side of the glow's ball, so that the ground it
    // stands on does not cut it in half.
    const float near_side = std::max(clip.w - halo.size, camera.near_plane);
    rasterizer_.draw_glow(centre, radius, 1.0f / near_side, pack_color(halo.color));
}

void SoftwareRenderer::draw_camera_view(const CameraView& view, const UiPainter::Quad& quad)
{
    if (!view.camera || !view.camera->is_live())
        return;
    const int width = static_cast<int>(std::lround(std::fabs(quad.across.x)));
    const int height = static_cast<int>(std::lround(std::fabs(quad.up.y)));
    if (width <= 0 || height <= 0)
        return;
    if (panel_image_.width != width || panel_image_.height != height)
        panel_image_.resize(width, height);
    std::fill(panel_image_.pixels.begin(), panel_image_.pixels.end(), shaded(sky_color, 1.0f, Rasterizer::Blend::opaque));
    RgbaImage* screen = image_;
    // draw_scene writes to image_, so it points at the panel for the call and is put back at once,
    // since place measures by it. The painter keeps its own target, so the fill below still lands
    // on the screen's image.
    image_ = &panel_image_;
    draw_scene(*view.camera, content_);
    image_ = screen;
    panel_picture_.width = width;
    panel_picture_.height = height;
    panel_picture_.rgba = panel_image_.pixels;
    painter_.fill(quad, &panel_picture_, Color::white());
}

void SoftwareRenderer::draw_canvas(const SceneObject& canvas)
{
    const auto* scaler = canvas.get_component<CanvasScaler>();
    // place reads this for the widgets below, and draw_widgets uses the object to tell this canvas
    // from a nested one.
    canvas_ = {&canvas, canvas.transform().world_to_local(), scaler ? scaler->scale_factor(canvas.world().screen_size()) : 1.0f};
    draw_widgets(canvas);
}

SoftwareRenderer::Placed SoftwareRenderer::place(const SceneObject& object, const UiRect& rect) const
{
    // The rectangle's corners, through the canvas, to raster pixels.
    const glm::mat4 to_canvas = canvas_.world_to_canvas * object.transform().local_to_world();
    const Vec2 size = rect.size();
    const Vec2 low = -rect.pivot * size;
    const Vec2 half_screen = Vec2(image_->width, image_->height) * 0.5f;
    auto raster = [&](Vec2 local) {
        const glm::vec4 on_canvas = to_canvas * glm::vec4(local, 0.0f, 1.0f);
        // The canvas's origin sits in the middle of the image, and depth is dropped. On 800 by 600
        // with scale 2, the canvas point (10, 20) becomes (420, 340), then row 260 once y is
        // turned over.
        const Vec2 pixel = half_screen + Vec2(on_canvas) * canvas_.scale;
        return Vec2{pixel.x, static_cast<float>(image_->height) - pixel.y};
    };
    Placed placed;
    placed.quad.origin = raster(low);
    placed.quad.across = raster(low + Vec2{size.x, 0.0f}) - placed.quad.origin;
    placed.quad.up = raster(low + Vec2{0.0f, size.y}) - placed.quad.origin;
    // Takes in both the canvas's scale and the object's own. A rectangle with no height gives 0,
    // and with it no text.
    placed.pixels_per_unit = size.y > 0.0f ? glm::length(placed.quad.up) / size.y : 0.0f;
    return placed;
}

void SoftwareRenderer::draw_widgets(const SceneObject& object)
{
    if (!object.active_in_hierarchy())
        return;
    // A canvas inside another is drawn in its own turn.
    if (&object != canvas_.object && object.get_component<Canvas>())
        return;

    // The early returns come before this, so a clip narrowed below is undone at the end and does
    // not cut the object's siblings.
    const UiPainter::Clip outer = painter_.clip();
    if (const auto* rect = object.get_component<UiRect>()) {
        const Placed placed = place(object, *rect);
        auto laid_out = [&](const Text& text, const Placed& where) {
            // Font size 14 at 1.5 pixels per unit gives 21. Text and caret both go through here,
            // so the caret follows the same layout as the painted text.
            const auto pixel_size = static_cast<int>(std::lround(text.font_size * where.pixels_per_unit));
            return painter_.place_text(text.shown(), where.quad, pixel_size, text.alignment);
        };
        for (std::size_t i = 0; i < object.component_count(); ++i) {
            const Component& component = object.component(i);
            if (!component.is_live())
                continue;
            if (const auto* image = component_cast<const Image>(component)) {
                painter_.fill(placed.quad, image->sprite, image->color);
            } else if (const auto* view = component_cast<const CameraView>(component)) {
                draw_camera_view(*view, placed.quad);
            } else if (const auto* text = component_cast<const Text>(component)) {
                painter_.paint_text(laid_out(*text, placed), text->color);
            } else if (const auto* field = component_cast<const InputField>(component)) {
                // The caret follows the field's text where its own widget lays it out.
                const Text* shown = field->text_component;
                const auto* shown_rect = shown ? shown->object().get_component<UiRect>() : nullptr;
                if (field->focused() && shown_rect && shown->is_live())
                    painter_.paint_caret(laid_out(*shown, place(shown->object(), *shown_rect)), shown->color);
            }
        }
        // Narrowed after the widget's own components are drawn, so a mask cuts its children and
        // not its own picture.
        if (const auto* mask = object.get_component<RectMask>(); mask && mask->is_live())
            painter_.clip_to(placed.quad);
    }
    for (std::size_t i = 0; i < object.child_count(); ++i)
        draw_widgets(object.child(i));
    painter_.set_clip(outer);
}

} // namespace pingxi
