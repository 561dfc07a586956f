// Stored preference values as a damaged or hand-edited store holds them: every key the profile
// reads gets a value from the input (an int, a float or a text), then the profile is restored.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/prefs/PrefsStore.hpp"
#include "engine/time/Clock.hpp"
#include "game/data/Catalogue.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"

namespace {
// Order matters: the first piece of input goes to the first key, the second to the second. Moving
// a key changes what every saved input means.
constexpr const char* kKeys[] = {"isNoviceGuide",
                                 "coins",
                                 "Diamond",
                                 "keys",
                                 "CurrentStageLevel",
                                 "CurrentMapWinCount",
                                 "CurrentLanguage",
                                 "haveBikeStr",
                                 "skinIdStr",
                                 "skinValueStr",
                                 "FAskinIdStr",
                                 "FAskinValueStr",
                                 "RegisterTimeTicks",
                                 "LastSignTimeTicks",
                                 "LastDailyRefreshTime",
                                 "EludeAllItem",
                                 "CloseAITransfer",
                                 "UsedSuitIDStr",
                                 "Sensitivity",
                                 "CurrentUseBikeId",
                                 "PlayerName",
                                 "AlbumUnlockLv",
                                 "playerTimes",
                                 "TodayFlag"};
}

// Each run starts from a new store, so one input's values can't leak into the next. Keys that the
// input doesn't reach stay unset, which also tests a partly filled store.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fr;
    Log log;
    log.SetEchoEnabled(false);
    MemoryPrefsStore prefs(&log);
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // Values are separated by newlines; the first byte of each says its kind.
    for (const char* key : kKeys) {
        if (in.empty()) break;
        // Without a newline find gives npos, and min turns that into the rest of the input.
        const size_t end = std::min(in.find('\n'), in.size());
        std::string_view piece = in.substr(0, end);
        in.remove_prefix(std::min(end + 1, in.size()));
        // Two newlines in a row skip one key and leave it unset.
        if (piece.empty()) continue;
        const char kind = piece.front();
        piece.remove_prefix(1);
        // A number needs four bytes after its kind; further bytes are ignored. Shorter ones fall
        // through to text, so "i12" stores the string "12" under a key that may be read as a
        // number.
        if (kind == 'i' && piece.size() >= 4) {
            int v = 0;
            // Copied bytewise because the piece may start at any address, where a cast pointer
            // could be misaligned.
            std::memcpy(&v, piece.data(), 4);
            prefs.SetInt(key, v);
        } else if (kind == 'f' && piece.size() >= 4) {
            float v = 0;
            std::memcpy(&v, piece.data(), 4);
            prefs.SetFloat(key, v);
        } else {
            prefs.SetString(key, std::string(piece));
        }
    }
    Clock clock;
    EventManager events;
    GameData profile(prefs, clock, log, events, {}, "en_US");
    profile.InitPlayerData(Catalogue{}, nullptr);
    // Saving sends the restored values back through the store, so the write path runs on them too.
    profile.SaveData();
    return 0;
}
