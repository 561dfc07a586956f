/*
 * Builds the camera parts of one race, wires them to the rider and the track builder, and drives
 * them each frame. The constructor chooses the race's camera and environment or the rig's own,
 * then installs hooks that point back into this object. Tuning is read later, in Start, which the
 * first LateUpdate runs.
 */
#include "game/riders/camera/RaceCameraRig.hpp"

#include "engine/scene/Node.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceScene.hpp"
#include "game/riders/GameConfig.hpp"
#include "game/riders/PlayerController.hpp"
#include "game/riders/camera/CameraController.hpp"
#include "game/riders/camera/FovController.hpp"
#include "game/riders/props/ArtEnvironmentController.hpp"
#include "game/riders/props/CurvedControl.hpp"

namespace fr {

RaceCameraRig::RaceCameraRig(RaceScene& scene) : scene_(scene) {
    RaceContext& ctx = scene.context();
    view_ = ctx.camera ? ctx.camera : &ownCamera_;
    environment_ = ctx.environment ? ctx.environment : &ownEnvironment_;

    PlayerController& player = scene.player();
    // Holds the player by reference and is copied into both controllers, so the player must
    // outlive them.
    auto speed = [&player] { return player.currentSpeed(); };
    camera_ = std::make_unique<CameraController>(*view_, ctx.clock, ctx.config, ctx.log);
    camera_->SetPlayer(player.node, speed);
    fov_ = std::make_unique<FovController>(*view_, ctx.log);
    fov_->SetSpeedSource(speed);
    fov_->Fov_MaxParam = player.Fov_MaxParam;
    art_ = std::make_unique<ArtEnvironmentController>(view_, environment_, ctx.data);
    // Headless rigs draw nothing: no scenery to lay.
    art_->SetSceneryEnabled(ctx.camera != nullptr);
    curved_ = std::make_unique<CurvedControl>(environment_);
    curved_->CurveOrigin = player.node;
    curved_->x = kBendX;
    curved_->y = kBendY;
    curved_->falloff = kBendFalloff;

    // These hooks capture `this`, so the destructor has to clear them before the rig's memory
    // goes.
    player.camera.useGameCam = [this] { camera_->UseGameCam(); };
    player.camera.useRainbowCam = [this] { camera_->UseRainbowCam(); };
    player.camera.setFovMax = [this](float fov) { fov_->Fov_MaxParam = fov; };
    player.camera.shake = [this](float strength) { camera_->Shake(strength); };
    player.camera.kick = [this](float strength) { camera_->Kick(strength); };
    scene.levelManager().hooks.setSceneColor = [this] { art_->setColor(); };
}

RaceCameraRig::~RaceCameraRig() {
    scene_.player().camera = {};
    scene_.levelManager().hooks.setSceneColor = nullptr;
}

void RaceCameraRig::SetHighEnd(bool highEnd) {
    art_->SetHighEnd(highEnd);
}

void RaceCameraRig::Start() {
    started_ = true;
    // The tuning is loaded by now: the view is the camera's own at touch speed and widest at twice it.
    const GameConfig& config = scene_.context().config;
    // With a touch speed of 20, an own view of 60 and a limit of 105, speed 30 gives 60 + 10 / 20
    // * 45 = 82.5. A touch speed of 0 makes both ends equal, and FovController then warns and does
    // not widen.
    fov_->Fov_MinSpeed = config.touchRideSpeed;
    fov_->Fov_MaxSpeed = config.touchRideSpeed * kFovMaxSpeedFactor;
    // Must be read before the first `fov_->LateUpdate()`, which overwrites the camera's field of
    // view.
    fov_->Fov_MinParam = view_->fieldOfView;
    fov_->Start();
    camera_->Start();
}

void RaceCameraRig::LateUpdate() {
    if (!started_) Start();
    camera_->LateUpdate();
    fov_->LateUpdate();
    curved_->Update();
}

}  // namespace fr
