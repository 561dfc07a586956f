/*
 * Declaration order carries the design: C++ builds members from top to bottom, so each service
 * stands below the ones it is given, and the context comes last because it takes nearly all of
 * them. Destruction runs the other way, which keeps the log alive until everything that may write
 * to it is gone.
 */
#pragma once
// Every service a race object needs, standing alone without a Game, and the RaceContext over
// them: for tests that drive riders on a small hand-built track.
#include <cstdint>
#include <filesystem>

#include "engine/audio/AudioHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/device/VibrationHost.hpp"
#include "engine/fx/FxHost.hpp"
#include "engine/i18n/Localization.hpp"
#include "engine/input/PointerSource.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/pool/PoolManager.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/random/Random.hpp"
#include "engine/resources/Resources.hpp"
#include "engine/scene/Node.hpp"
#include "engine/time/Clock.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "game/debug/DebugConfig.hpp"
#include "game/race/RaceContext.hpp"
#include "game/riders/GameConfig.hpp"

namespace fr::test {

struct RaceRig {
    // The seed makes a test's random draws repeatable.
    RaceRig(uint64_t seed, const std::filesystem::path& assets) : random(seed), resources(assets, log) {}

    Log log;
    Clock clock;
    Random random;
    Scheduler scheduler{clock};
    TweenManager tweens;
    EventManager events;
    MemoryPrefsStore prefs{&log};
    // Needs prefs, clock, log and events, so these four must stay above it.
    GameData data{prefs, clock, log, events, std::filesystem::path("unused"), "English"};
    GameConfig config;
    PhysicsWorld physics{log};
    Resources resources;
    PoolManager pools{log};
    Node root{"Race"};
    RecordingFxHost fx;
    RecordingAudioHost audio;
    RecordingVibrationHost vibration;
    Localization localization{log};
    ManualPointer pointer;
    DebugConfig debug;
    // The arguments go by position and must follow the order RaceContext expects. Prefs is not
    // among them; it is handed to data instead.
    RaceContext ctx{log,       clock, random, scheduler, tweens, events,    data,         config,  physics,
                    resources, pools, root,   fx,        audio,  vibration, localization, pointer, debug};
};

}  // namespace fr::test
