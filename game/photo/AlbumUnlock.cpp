#include "game/photo/AlbumUnlock.hpp"

#include <algorithm>

#include "game/data/GameData.hpp"
#include "game/services/FEventSDK.hpp"

namespace fr {

int AlbumUnlock::Level() const {
    return std::clamp(data_.AlbumUnlockLv, 0, kRows);
}

bool AlbumUnlock::OfferShown() const {
    return CanUnlock() && data_.IsShowADBtn;
}

int AlbumUnlock::Unlock() {
    if (!CanUnlock()) return Level();
    data_.AlbumUnlockLv = Level() + 1;
    // A paid-for row must survive a crash right after the video.
    data_.SaveData();
    analytics_.LogAlbumUnlock(data_.AlbumUnlockLv);
    return data_.AlbumUnlockLv;
}

}  // namespace fr
