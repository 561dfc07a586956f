#pragma once
// Everything a race's objects need, handed to each of them when it is built. The Game owns every
// referenced object; the race objects that refer to one another are filled in once all exist.
namespace fr {

class Log;
class Clock;
class Random;
class Scheduler;
class TweenManager;
class EventManager;
class GameData;
class GameConfig;
class PhysicsWorld;
class Resources;
class PoolManager;
class Node;
class FxHost;
class AudioHost;
class VibrationHost;
class Localization;
class PointerSource;
struct Camera;
struct RenderEnvironment;
class Canvas;

class GameManager;
class LevelManager;
class PlayerController;
class GameUI;
struct DebugConfig;
class FEventSDK;

struct RaceContext {
    Log& log;
    Clock& clock;
    Random& random;
    Scheduler& scheduler;
    TweenManager& tweens;
    EventManager& events;
    GameData& data;
    GameConfig& config;
    PhysicsWorld& physics;
    Resources& resources;
    PoolManager& pools;
    Node& sceneRoot;  // the race's scene objects hang below it
    FxHost& fx;
    AudioHost& audio;
    VibrationHost& vibration;
    Localization& localization;
    PointerSource& pointer;  // the finger: the window's mouse, or the bot
    DebugConfig& debug;
    // The main camera, the scene's look (fog, light, bend) and the widget tree's root; the Game owns
    // them. Null in stand-alone rigs that have none.
    Camera* camera = nullptr;
    RenderEnvironment* environment = nullptr;
    Canvas* canvas = nullptr;

    // The race's own parts; set by the race scene once they are all built.
    GameManager* gameManager = nullptr;
    LevelManager* levelManager = nullptr;
    PlayerController* player = nullptr;
    GameUI* ui = nullptr;
    // Analytics; set by the Game (the race controller's start-up initialises it and sends "register").
    FEventSDK* analytics = nullptr;
};

}  // namespace fr
