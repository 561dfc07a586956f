#pragma once
// Everything one race needs, built once and kept for the whole run: the track builder, the
// player's rider, the field of computer riders, the race controller and the HUD logic. The scene
// fills the race context's pointers so the parts find each other, and splits a frame into the
// phases the Game calls in order:
//
//   FixedPhysics(dt)  physics step: triggers and collisions reach the riders
//   Update()          player, computer riders, race controller, HUD
//   LateUpdate()      after timers and tweens (the camera's slot)
#include <memory>

#include "game/race/RaceContext.hpp"

namespace fr {

class Game;
class PrefsStore;
class PointerSource;
class GameManager;
class GameUI;
class LevelManager;
class PlayerController;
class PlayerAvatar;
class Node;

class RaceScene {
  public:
    // The context of a Game's services (the race pointers still empty); `pointer` replaces the
    // Game's finger (the simulator's bot).
    static RaceContext ContextOf(Game& game, PointerSource* pointer = nullptr);

    // Builds the race from `game`'s services; nothing runs until Start.
    explicit RaceScene(Game& game);
    RaceScene(RaceContext ctx, PrefsStore& prefs);
    ~RaceScene();
    RaceScene(const RaceScene&) = delete;
    RaceScene& operator=(const RaceScene&) = delete;

    // The scene has started: the HUD reads its values, the race controller builds the field, the
    // builder lays the first track (the tutorial's while it is unfinished).
    void Start();
    // The menu's start action: the rider enters the race, the controller starts it, the HUD shows.
    void StartRace();

    void FixedPhysics(float dt);
    void Update();
    void LateUpdate();

    RaceContext& context() { return ctx_; }
    GameManager& gameManager() { return *gameManager_; }
    GameUI& ui() { return *ui_; }
    LevelManager& levelManager() { return *levelManager_; }
    PlayerController& player() { return *player_; }
    PlayerAvatar& avatar() { return *avatar_; }
    bool started() const { return started_; }
    // Started and no race running (the menu, the pages after a finish): a frame to get ahead in.
    bool idle() const;

  private:
    void Build(PrefsStore& prefs);
    void BuildPlayer();

    RaceContext ctx_;
    std::unique_ptr<LevelManager> levelManager_;
    std::unique_ptr<GameManager> gameManager_;
    std::unique_ptr<GameUI> ui_;
    std::unique_ptr<PlayerController> player_;
    std::unique_ptr<PlayerAvatar> avatar_;  // the equipped bike, rider, flames and trail on the player
    Node* playerNode_ = nullptr;
    bool started_ = false;
};

}  // namespace fr
