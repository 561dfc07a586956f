#pragma once
// The desktop loading scene: settings, the preferences store, the table-bundle download and cache,
// then the options of the main scene with the accepted bundle.
#include <functional>

#include "app/cli/CommonOptions.hpp"
#include "engine/core/Log.hpp"
#include "engine/net/HttpClient.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "game/Game.hpp"
#include "game/data/LoadingManager.hpp"

namespace fr {

// Loads the settings (with --content-server / --channel applied), opens the preferences store,
// runs the start-up loader until the main scene may start and returns the
// desktop GameOptions with `acceptedBundle` filled. The store opened here is the one the Game
// gets: `openStore` hands it over. `onFrame` sees the loader after every frame (the window's
// loading page reads its progress; it runs on the caller's thread).
GameOptions StartUp(const CommonOptions& common, std::function<void(const LoadingManager&)> onFrame = {});
// The same from desktop options the caller already made (DesktopGameOptions), for a caller that
// needs their machine facts before the loader is done.
GameOptions StartUp(const CommonOptions& common, GameOptions desktop,
                    std::function<void(const LoadingManager&)> onFrame = {});

// The loader's frame loop: polls the client, then updates the loader, until the loader is done.
// Only frames that wait on the network are paced, one per `frameSeconds` (0: no waiting, for
// tests): the other steps have nothing to wait for, and pacing them held the first game frame back
// by a tenth of a second. The client's time-outs bound the wait.
void RunLoader(LoadingManager& loader, HttpClient& http, double frameSeconds,
               const std::function<void(const LoadingManager&)>& onFrame = {});

}  // namespace fr
