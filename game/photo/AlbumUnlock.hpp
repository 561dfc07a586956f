#pragma once
// The album's levels: every rewarded video the player watches for it opens one more row of the
// second tab (3 rows at most), and every open row keeps 3 more photos.
namespace fr {

class FEventSDK;
class GameData;

class AlbumUnlock {
  public:
    static constexpr int kRows = 3;

    AlbumUnlock(GameData& data, FEventSDK& analytics) : data_(data), analytics_(analytics) {}

    // `AlbumUnlockLv`, read as 0 to 3 whatever the store held.
    int Level() const;
    bool CanUnlock() const { return Level() < kRows; }
    // Row `row` (1 to 3) of the second tab is still covered.
    bool RowLocked(int row) const { return row > Level(); }
    // The video offer shows while a row is locked and ads are on.
    bool OfferShown() const;
    // One more row open (saved at once); the new level, or the old one when all are open.
    int Unlock();

  private:
    GameData& data_;
    FEventSDK& analytics_;
};

}  // namespace fr
