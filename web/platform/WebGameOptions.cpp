/*
 * Turns the page's address and the browser's settings into the options a Game is built from. The
 * JavaScript helpers hand back malloc'd UTF-8 text, and Take copies it into a string and frees it.
 * ReadPageQuery's result is passed to WebGameOptions, which uses only the seed from it; the other
 * parameters are left to the caller.
 */
#include "web/platform/WebGameOptions.hpp"

#include <emscripten.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/audio/OpenAlAudioHost.hpp"
#include "app/services/DesktopAdHost.hpp"
#include "web/platform/FetchHttpClient.hpp"
#include "web/platform/WebPrefsStore.hpp"

namespace fr {
namespace {

// The browser side, in JavaScript (kept as written: the formatter does not know the language).
// clang-format off
// The value of one query parameter, malloc'd; null when absent.
EM_JS(char*, fr_query_param, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value == null) return 0;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    return out;
});

// Origin for 0, language for any other value. Never returns 0, unlike fr_query_param, so
// PageOrigin and BrowserLanguage can dereference Take's result unchecked.
EM_JS(char*, fr_page_text, (int which), {
    const text = which == 0 ? String(window.location.origin) : String(navigator.language || "");
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

std::optional<std::string> Take(char* text) {
    // Null means the parameter is absent; "?channel=" still yields an empty string.
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

PageQuery ReadPageQuery() {
    PageQuery query;
    query.contentServer = Take(fr_query_param("content-server"));
    query.channel = Take(fr_query_param("channel"));
    // Only the exact text "1" counts: "true" or a missing parameter leaves it off.
    query.autoplay = Take(fr_query_param("autoplay")).value_or("0") == "1";
    if (auto seed = Take(fr_query_param("seed"))) {
        uint64_t value = 0;
        const auto [end, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), value);
        // The whole text must be a decimal number that fits 64 bits: "12" sets 12, while "12x",
        // "-1" or an empty value leaves the seed unset.
        if (ec == std::errc() && end == seed->data() + seed->size()) query.seed = value;
    }
    return query;
}

std::string PageOrigin() {
    return *Take(fr_page_text(0));
}

std::string BrowserLanguage() {
    const std::string language = *Take(fr_page_text(1));
    // rfind from position 0 is a prefix test: "zh" and "zh-TW" match, "en-US" and an empty
    // language give English.
    return language.rfind("zh", 0) == 0 ? "Chinese" : "English";
}

GameOptions WebGameOptions(const PageQuery& query) {
    GameOptions options;
    options.assetsDir = "/assets";
    options.dataDir = "/data";
    std::error_code ec;
    // With ec a failure does not throw, and an existing folder is no error.
    std::filesystem::create_directories(options.dataDir, ec);
    options.deviceLanguage = BrowserLanguage();
    options.seed = query.seed;
    // These factories capture nothing, so the options may outlive the query.
    options.openStore = [](Log& log) -> std::unique_ptr<PrefsStore> { return WebPrefsStore::Open(log); };
    options.openHttp = [](Log&) -> std::unique_ptr<HttpClient> {
        return std::make_unique<FetchHttpClient>();
    };
    options.openAudio = [](Log& log) -> std::unique_ptr<AudioHost> {
        return std::make_unique<OpenAlAudioHost>(log);
    };
    options.openAdHost = [](const Settings& settings, const Clock& clock,
                            Log& log) -> std::unique_ptr<AdHost> {
        return std::make_unique<DesktopAdHost>(settings, clock, log, "/data/pictures");
    };
    options.deviceInfo.deviceName = "Browser";
    options.loadUiFont = true;
    return options;
}

}  // namespace fr
