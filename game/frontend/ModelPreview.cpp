/*
 * Builds a small scene with a bike and optional rider, trail and flame, and turns it for display
 * in a widget. LookOf chooses the parts for a shop item, Show rebuilds the scene from that choice,
 * and Aim places the camera to suit the item's type. The parts hang below one root node, which
 * Attach gives to the view and Update rotates, so contents can change without attaching again.
 */
#include "game/frontend/ModelPreview.hpp"

#include <cmath>

#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "game/data/Records.hpp"
#include "ui/Widget.hpp"
#include "ui/components/SceneView.hpp"

namespace fr {

ModelPreview::ModelPreview(Resources& resources, GameData& data)
    : resources_(resources), data_(data), root_(std::make_unique<Node>("Preview")) {}

ModelPreview::~ModelPreview() = default;

void ModelPreview::Attach(Widget& view) {
    // The root stays owned by this object, which must therefore outlive the view's use of it.
    view.AddSceneView().subject = root_.get();
}

namespace {
// Where the trail leaves the ground behind a bike whose back wheel cannot be found.
const Vec3 kTrailAt{0, 0, -0.62f};
}  // namespace

// Starts from the equipped bike and rider and swaps in the item on show. With bike 3 and rider 12
// equipped, a rider item 15 gives bike 3 with rider 15, while a trail gives bike 3 alone.
ModelPreview::Look ModelPreview::LookOf(const ItemEntity& item, const GameData& data) {
    Look look;
    look.bikeId = data.EquippedId(ItemType::bike);
    look.riderId = data.EquippedId(ItemType::rider);
    switch (ItemTypeFromText(item.itemType)) {
        case ItemType::bike:
            look.bikeId = item.itemID;
            break;
        case ItemType::rider:
            look.riderId = item.itemID;
            break;
        case ItemType::mark:
            look.markId = item.itemID;
            look.riderId = 0;  // the trail is seen best behind an empty bike
            break;
        case ItemType::turbo:
            look.turboId = item.itemID;
            look.riderId = 0;
            break;
        default:
            break;
    }
    return look;
}

void ModelPreview::Aim(SceneView& camera, ItemType shown) {
    struct Shot {
        float yaw, pitch, distance, fov;
        Vec3 target;
    };
    static constexpr Shot kWhole{200, 12, 4.2f, 32, {0, 0.8f, 0}};
    static constexpr Shot kTrail{150, 18, 3.4f, 36, {0, 0.3f, -0.6f}};
    static constexpr Shot kFlame{160, 10, 3.2f, 36, {0, 0.5f, -0.8f}};
    static constexpr Shot kGesture{200, 8, 3.8f, 34, {0, 0.9f, 0}};
    // Types without a shot of their own, bikes and riders among them, use the view of the whole
    // model.
    const Shot& shot = shown == ItemType::mark     ? kTrail
                       : shown == ItemType::turbo  ? kFlame
                       : shown == ItemType::action ? kGesture
                                                   : kWhole;
    camera.yawDeg = shot.yaw;
    camera.pitchDeg = shot.pitch;
    camera.distance = shot.distance;
    camera.fovDeg = shot.fov;
    camera.target = shot.target;
}

void ModelPreview::Show(int bikeId, int riderId) {
    Show(Look{bikeId, riderId, 0, 0});
}

void ModelPreview::Show(const Look& look) {
    // The old models go first, so node pointers from an earlier Show are invalid afterwards. The
    // root itself stays, and with it the current turn angle.
    root_->DestroyChildren();
    Node* bike = nullptr;
    for (int id : {look.bikeId, look.riderId}) {
        // An id of 0 means the part is left out, which is how LookOf removes the rider.
        if (id <= 0) continue;
        const std::string path = data_.BikeRiderModelPath(id);
        if (path.empty()) continue;
        if (std::unique_ptr<Node> model = resources_.Load(path)) {
            Node* added = root_->AddChild(std::move(model));
            // Remembered because trail and flame look for their mounting nodes inside the bike.
            if (id == look.bikeId) bike = added;
        }
    }
    // The crown belongs to the race leader, not to the showroom.
    if (Node* crown = root_->FindDeep("Crown_mesh_001")) crown->SetActive(false);
    if (look.markId > 0) {
        const std::string path = data_.TyreModelPath(look.markId);
        if (std::unique_ptr<Node> trail = path.empty() ? nullptr : resources_.Load(path)) {
            const Node* wheel = bike ? bike->FindDeep("BackWheel") : nullptr;
            const Vec3 wheelAt = wheel ? wheel->localPosition() : kTrailAt;
            // Takes the wheel's x and z but puts the trail on the ground: a wheel at (0, 0.3,
            // -0.7) places it at (0, 0, -0.7).
            trail->SetLocalPosition({wheelAt.x, 0, wheelAt.z});
            root_->AddChild(std::move(trail));
        }
    }
    if (look.turboId > 0) {
        const std::string path = data_.TurboModelPath(look.turboId);
        if (std::unique_ptr<Node> flame = path.empty() ? nullptr : resources_.Load(path)) {
            // Under the exhaust node the flame takes on its position and rotation. Without a bike
            // or that node it hangs on the root, so it still shows.
            Node* gas = bike ? bike->FindDeep("RoundGas") : nullptr;
            (gas ? gas : root_.get())->AddChild(std::move(flame));
        }
    }
}

void ModelPreview::Update(float dt) {
    // Wrapping keeps the angle small however long the preview runs: 359 plus a step of 2 becomes
    // 1.
    yaw_ = std::fmod(yaw_ + kTurnDegreesPerSecond * dt, 360.0f);
    root_->SetLocalEulerAngles({0, yaw_, 0});
}

}  // namespace fr
