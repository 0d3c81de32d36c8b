#pragma once

#include "platform/component.h"
#include "platform/ray.h"

#include <optional>

namespace pingxi {

class Camera;
class SceneObject;
class Text;
struct Item;
struct Polaroid;

// The cafe's sign, AR content of its image target. While the target is in
// view during the cafe mission a scan runs to 100 %; then the four letters
// Z, D, A, Y of the cafe's name stand turned away. The player picks one with
// a tap and turns it by dragging; on each release every letter close enough
// to its place glides there and locks. Four locked letters light the sign,
// earn its item and photograph and complete the mission.
class RAvaCafe_Sign : public Component {
public:
    Text* LoadText = nullptr;
    SceneObject* DetectRing = nullptr;
    SceneObject* TargetObj = nullptr;
    SceneObject* Z_Obj = nullptr;
    SceneObject* D_Obj = nullptr;
    SceneObject* A_Obj = nullptr;
    SceneObject* Y_Obj = nullptr;
    Camera* ARCamera = nullptr;
    pingxi::Item* Item02_RAvaCafe_Sign = nullptr;
    Polaroid* Polaroid_02 = nullptr;
    // Shown when the sign is solved: its light, and what takes the player
    // back out of the investigation.
    SceneObject* SignLight = nullptr;
    SceneObject* FinishObj = nullptr;

    static constexpr float snap_seconds = 1.0f;
    static constexpr float locked_scale = 1.2f;

    // The rotate step, every frame while the pointer is held.
    void OnMouseDrag();

    int scan_percent() const { return state; }
    bool scanned() const { return scan; }
    bool solved() const { return finish; }

protected:
    void update() override;

private:
    enum Letter { Z, D, A, Y, letter_count };

    void scan_step();
    void letter_step();
    void complete();
    void pick(const SceneObject& hit_object);
    void snap_letters();
    SceneObject* letter(int which) const;
    bool& locked(int which);

    bool Z_state = false;
    bool D_state = false;
    bool A_state = false;
    bool Y_state = false;
    Ray ray;
    std::optional<RayHit> hit;
    float rotSpeed = 20.0f;
    SceneObject* ChooseObj = nullptr;
    int state = 0;
    bool scan = false;
    bool finish = false;
};

} // namespace pingxi
