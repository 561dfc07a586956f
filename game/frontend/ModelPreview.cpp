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

void ModelPreview::Show(int bikeId, int riderId) {
    root_->DestroyChildren();
    for (int id : {bikeId, riderId}) {
        if (id <= 0) continue;
        const std::string path = data_.BikeRiderModelPath(id);
        if (path.empty()) continue;
        if (std::unique_ptr<Node> model = resources_.Load(path)) root_->AddChild(std::move(model));
    }
}

void ModelPreview::Update(float dt) {
    yaw_ = std::fmod(yaw_ + kTurnDegreesPerSecond * dt, 360.0f);
    root_->SetLocalEulerAngles({0, yaw_, 0});
}

}  // namespace fr
