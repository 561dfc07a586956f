#include "game/race/RaceScene.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "game/Game.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerAvatar.hpp"
#include "game/riders/PlayerController.hpp"

namespace fr {

namespace {
constexpr const char* kPlayerTemplate = "Rider/PlayerRider";
const Vec3 kPlayerStart{0.0f, 0.72f, 0.0f};
}  // namespace

RaceContext RaceScene::ContextOf(Game& g, PointerSource* pointer) {
    RaceContext ctx{g.log(),
                    g.clock(),
                    g.random(),
                    g.scheduler(),
                    g.tweens(),
                    g.events(),
                    g.data(),
                    g.config(),
                    g.physics(),
                    g.resources(),
                    g.pools(),
                    g.sceneRoot(),
                    g.fx(),
                    g.audio(),
                    g.vibration(),
                    g.localization(),
                    pointer ? *pointer : g.pointer(),
                    g.debug()};
    ctx.camera = &g.camera();
    ctx.environment = &g.environment();
    return ctx;
}

RaceScene::RaceScene(Game& game) : RaceScene(ContextOf(game), game.prefs()) {}

RaceScene::RaceScene(RaceContext ctx, PrefsStore& prefs) : ctx_(ctx) {
    Build(prefs);
}

RaceScene::~RaceScene() {
    // The race parts point at each other through the context; clear it before they go.
    ctx_.gameManager = nullptr;
    ctx_.levelManager = nullptr;
    ctx_.player = nullptr;
    ctx_.ui = nullptr;
    player_.reset();
    if (playerNode_) {
        ctx_.physics.RemoveTree(*playerNode_);
        ctx_.sceneRoot.DestroyChild(playerNode_);
    }
}

void RaceScene::Build(PrefsStore& prefs) {
    levelManager_ = std::make_unique<LevelManager>(ctx_);
    gameManager_ = std::make_unique<GameManager>(ctx_);
    ui_ = std::make_unique<GameUI>(ctx_, gameManager_->CompeRecord, prefs);
    BuildPlayer();
    ctx_.gameManager = gameManager_.get();
    ctx_.levelManager = levelManager_.get();
    ctx_.player = player_.get();
    ctx_.ui = ui_.get();
}

void RaceScene::BuildPlayer() {
    std::unique_ptr<Node> rider = ctx_.resources.Load(kPlayerTemplate);
    if (!rider) {
        // Without its template the rider still races, as a bare body the effects cannot show.
        ctx_.log.Error(
            "race: the rider template \"Rider/PlayerRider\" is missing; the player rides without a model");
        rider = std::make_unique<Node>("PlayerRider");
    }
    rider->SetLocalPositionAndRotation(kPlayerStart, Quat::Identity());
    playerNode_ = ctx_.sceneRoot.AddChild(std::move(rider));
    player_ = std::make_unique<PlayerController>(ctx_, *playerNode_);
    avatar_ = std::make_unique<PlayerAvatar>(ctx_, *player_);
}

void RaceScene::Start() {
    if (started_) return;
    started_ = true;
    ui_->Start();
    player_->Start();
    // The field first, then the track, whose build ends by placing the field on it.
    gameManager_->InitGame();
    levelManager_->Start();
    gameManager_->checkAI();
}

void RaceScene::StartRace() {
    if (!started_) Start();
    player_->EnterGame();
    gameManager_->GameStart();
    ui_->ShowHUD();
}

void RaceScene::FixedPhysics(float dt) {
    ctx_.physics.Step(dt);
}

void RaceScene::Update() {
    player_->Update();
    // Hidden riders (the tutorial, a reward level) sit the race out, as inactive objects do.
    for (AI* ai : gameManager_->AIList)
        if (ai->node().activeSelf()) ai->Update();
    gameManager_->Update();
    ui_->Update(ctx_.clock.deltaTime());
    // Between races (the menu, the pages after a finish) the builder gets ahead of later tracks a
    // piece a frame; a running race is left alone.
    if (idle()) levelManager_->WarmUp();
}

bool RaceScene::idle() const {
    return started_ && gameManager_->gameState != GameState::playing;
}

void RaceScene::LateUpdate() {}

}  // namespace fr
