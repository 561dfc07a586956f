#pragma once
// The page's Game: assets preloaded under /assets, a scratch data folder in memory (the profile
// lives in local storage), the browser's language, downloads through fetch, OpenAL audio and the
// stand-in ad host.
#include <optional>
#include <string>

#include "game/Game.hpp"

namespace fr {

struct PageQuery {
    std::optional<std::string> contentServer;  // ?content-server=…; the page's own origin otherwise
    std::optional<std::string> channel;        // ?channel=…
    std::optional<uint64_t> seed;              // ?seed=…, for tests that replay a run
    bool autoplay = false;                     // ?autoplay=1: a demo run, the bot rides
};

// The page address's query parameters the game understands; anything else is ignored.
PageQuery ReadPageQuery();
// The page's origin ("https://host:port"), the default content server.
std::string PageOrigin();
// "Chinese" when the browser's language is Chinese, "English" otherwise.
std::string BrowserLanguage();

GameOptions WebGameOptions(const PageQuery& query);

}  // namespace fr
