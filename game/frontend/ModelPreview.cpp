#include "game/frontend/ModelPreview.hpp"

#include <cmath>

#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"

namespace fr {

ModelPreview::ModelPreview(Resources& resources, GameData& data)
    : resources_(resources), data_(data), root_(std::make_unique<Node>("Preview")) {}

ModelPreview::~ModelPreview() = default;

void ModelPreview::Attach(Widget& view) {
    view.AddSceneView().subject = root_.get();
}

namespace {
// Where the trail leaves the ground behind a bike whose back wheel cannot be found.
const Vec3 kTrailAt{0, 0, -0.62f};
}  // namespace

void ModelPreview::Show(int bikeId, int riderId) {
    Show(Look{bikeId, riderId, 0, 0});
}

void ModelPreview::Show(const Look& look) {
    root_->DestroyChildren();
    Node* bike = nullptr;
    for (int id : {look.bikeId, look.riderId}) {
        if (id <= 0) continue;
        const std::string path = data_.BikeRiderModelPath(id);
        if (path.empty()) continue;
        if (std::unique_ptr<Node> model = resources_.Load(path)) {
            Node* added = root_->AddChild(std::move(model));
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
            trail->SetLocalPosition({wheelAt.x, 0, wheelAt.z});
            root_->AddChild(std::move(trail));
        }
    }
    if (look.turboId > 0) {
        const std::string path = data_.TurboModelPath(look.turboId);
        if (std::unique_ptr<Node> flame = path.empty() ? nullptr : resources_.Load(path)) {
            Node* gas = bike ? bike->FindDeep("RoundGas") : nullptr;
            (gas ? gas : root_.get())->AddChild(std::move(flame));
        }
    }
}

void ModelPreview::Update(float dt) {
    yaw_ = std::fmod(yaw_ + kTurnDegreesPerSecond * dt, 360.0f);
    root_->SetLocalEulerAngles({0, yaw_, 0});
}

}  // namespace fr
