#pragma once
// The coin and diamond counters over the menu and the end pages (and the stamina counter the
// daily systems drive). They follow the wallet: every change the profile announces rolls the
// shown numbers towards the new balances, one step every 0.1 s from 1 s after the change, the
// counter pulsing while its number moves.
#include "engine/time/Owner.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/frontend/CounterRoll.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class GameData;

class TopBarPage : public Page {
  public:
    static constexpr float kRollDelay = 1.0f;
    static constexpr float kRollInterval = 0.1f;

    TopBarPage(PageServices services, GameData& data);

    void OnOpen() override;
    // Shows the balances at once (after direct changes, at start-up).
    void RefreshNow();
    // Where flying coin and diamond icons land.
    Widget* coinIcon() { return coinIcon_; }
    Widget* diamondIcon() { return diamondIcon_; }
    int shownCoins() const { return coinRoll_.shown(); }
    // A paid race start: the stamina counter flashes red and shrinks while the money hides.
    static constexpr float kFlashSeconds = 2.0f;
    void FlashStamina();
    bool flashing() const { return flashing_; }
    void HideMoney();
    int shownDiamonds() const { return diamondRoll_.shown(); }

  protected:
    void OnBuild() override;

  private:
    void ShowMoney(bool show);
    void StartRoll();
    void RollStep();
    static void Pulse(Widget* counter, bool moving);

    GameData& data_;
    Widget* coins_ = nullptr;
    Widget* diamonds_ = nullptr;
    Widget* coinIcon_ = nullptr;
    Widget* diamondIcon_ = nullptr;
    Widget* coinBox_ = nullptr;
    Widget* diamondBox_ = nullptr;
    CounterRoll coinRoll_;
    CounterRoll diamondRoll_;
    Owner rollOwner_;
    TimerHandle roll_;
    Widget* stamina_ = nullptr;
    Widget* staminaImage_ = nullptr;
    bool flashing_ = false;
};

}  // namespace fr
