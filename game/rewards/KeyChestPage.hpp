#pragma once
// The key chest page ("KeyOpenChest"): nine chests that scatter from the centre, the three key
// icons, the item the page offers, and the button row (refill video, continue) that replaces the
// keys once they are spent. It draws from KeyChest and forwards the taps to it.
#include <array>

#include "engine/math/Vec2.hpp"
#include "game/frontend/Page.hpp"
#include "game/rewards/KeyChest.hpp"

namespace fr {

class FlyingIcons;
class GameData;
class Random;
class RewardedVideos;

class KeyChestPage : public Page {
  public:
    static constexpr float kCheckKeysDelay = 0.6f;

    KeyChestPage(PageServices services, KeyChest& rules, GameData& data, Random& random,
                 RewardedVideos& videos, FlyingIcons& icons);

    // The player's taps; they return what the rules answered.
    KeyChest::Opening ClickChest(int id);
    bool AddKeys();
    void ResumeGame();

    void OnOpen() override;
    void OnClose() override;
    // Opens the chests with the keys held; out of keys, watches the refill video when the policy
    // watches videos, otherwise continues.
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    struct Chest {
        Widget* root = nullptr;
        Widget* box = nullptr;
        Widget* coin = nullptr;
        Widget* coinText = nullptr;
        Widget* diamond = nullptr;
        Widget* diamondText = nullptr;
        Widget* item = nullptr;
        Widget* itemText = nullptr;
        Widget* smoke = nullptr;
        Vec2 home;
    };

    void ShowPreview();
    void ResetGrid();
    void RefreshKeys();
    void CheckKeys();
    void ShowOpened(Chest& chest, const KeyChest::Opening& opening);
    void PulseWatch();
    void PlaySmoke(Widget* smoke);

    KeyChest& rules_;
    GameData& data_;
    Random& random_;
    RewardedVideos& videos_;
    FlyingIcons& icons_;
    std::array<Chest, KeyChest::kChests> chests_{};
    std::array<Widget*, 3> keys_{};
    Widget* keyRow_ = nullptr;
    Widget* buttons_ = nullptr;
    Widget* watch_ = nullptr;
    Widget* continue_ = nullptr;
    Widget* preview_ = nullptr;
    Widget* previewIcon_ = nullptr;
    Widget* previewName_ = nullptr;
    bool resuming_ = false;          // closing through the continue button
    bool autoVideoRefused_ = false;  // autoplay's refill failed on this visit: it continues
};

}  // namespace fr
