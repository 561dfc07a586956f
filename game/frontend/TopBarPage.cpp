/*
 * Keeps the coin and diamond counters in step with the profile. `WalletChanged` starts a repeating
 * timer whose `RollStep` moves both shown numbers and cancels the timer once both have arrived,
 * while `RefreshNow` jumps straight to the balances. `FlashStamina` runs apart from the rolls,
 * with tweens for the look and a timer that ends the flash.
 */
#include "game/frontend/TopBarPage.hpp"

#include <string>

#include "engine/tween/TweenManager.hpp"
#include "game/data/EventManager.hpp"
#include "game/data/GameData.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

TopBarPage::TopBarPage(PageServices services, GameData& data) : Page(services, "TopBar"), data_(data) {}

void TopBarPage::OnBuild() {
    coins_ = Need("Bar/CoinText");
    diamonds_ = Need("Bar/DiamondText");
    coinIcon_ = Need("Bar/coin");
    diamondIcon_ = Need("Bar/diamond");
    coinBox_ = Need("Bar/CoinBox");
    diamondBox_ = Need("Bar/DiamondBox");
    // Looked up with `Find` and not `Need`, since the stamina counter is optional; without it
    // `FlashStamina` does nothing.
    stamina_ = root().Find("Bar/Stamina");
    staminaImage_ = stamina_ ? stamina_->Find("Image") : nullptr;
    Listen(s_.events.WalletChanged, [this] { StartRoll(); });
    RefreshNow();
}

void TopBarPage::FlashStamina() {
    if (!stamina_) return;
    flashing_ = true;
    Owner& owner = stamina_->owner();
    if (staminaImage_ && staminaImage_->image()) {
        const Color before = staminaImage_->image()->color;
        Sequence& red = s_.tweens.CreateSequence(owner);
        red.Append(ColorTo(s_.tweens, owner, *staminaImage_, Color{1, 0, 0, 1}, 0.4f));
        red.Append(ColorTo(s_.tweens, owner, *staminaImage_, before, 0.5f));
    }
    // The tweens last 0.4 + 0.5 = 0.9 s and leave the counter at 0.8 size. The timer below
    // restores full size when the flash ends at 2 s.
    Sequence& size = s_.tweens.CreateSequence(owner);
    size.Append(ScaleTo(s_.tweens, owner, *stamina_, 1.0f, 0.4f));
    size.Append(ScaleTo(s_.tweens, owner, *stamina_, 0.8f, 0.5f));
    s_.scheduler.Invoke(rollOwner_, kFlashSeconds, [this] {
        flashing_ = false;
        if (stamina_) stamina_->rect.localScale = {1, 1, 1};
    });
}

void TopBarPage::ShowMoney(bool show) {
    for (Widget* w : {coinBox_, coinIcon_, coins_, diamondBox_, diamondIcon_, diamonds_}) Show(w, show);
}

void TopBarPage::HideMoney() {
    ShowMoney(false);
}

void TopBarPage::OnOpen() {
    ShowMoney(true);
    // A roll under way goes on; otherwise the balances show as they are.
    if (!s_.scheduler.IsActive(roll_)) RefreshNow();
}

void TopBarPage::RefreshNow() {
    coinRoll_.Set(data_.coins);
    diamondRoll_.Set(data_.Diamond);
    SetText(coins_, std::to_string(data_.coins));
    SetText(diamonds_, std::to_string(data_.Diamond));
}

void TopBarPage::StartRoll() {
    coinRoll_.Restart();
    diamondRoll_.Restart();
    // A change during a roll replaces its timer, so only one runs and the 1 s delay starts again
    // from the latest change.
    s_.scheduler.Cancel(roll_);
    roll_ = s_.scheduler.InvokeRepeating(rollOwner_, kRollDelay, kRollInterval, [this] { RollStep(); });
}

// Reads the balances afresh at each step, so the roll heads for the current values and not those
// at its start.
void TopBarPage::RollStep() {
    const int coinsBefore = coinRoll_.shown(), diamondsBefore = diamondRoll_.shown();
    SetText(coins_, std::to_string(coinRoll_.Step(data_.coins)));
    SetText(diamonds_, std::to_string(diamondRoll_.Step(data_.Diamond)));
    Pulse(coinBox_, coinRoll_.shown() != coinsBefore);
    Pulse(diamondBox_, diamondRoll_.shown() != diamondsBefore);
    // Both counters share one timer, so the one that arrives first keeps being stepped until the
    // other is done.
    if (coinRoll_.done() && diamondRoll_.done()) s_.scheduler.Cancel(roll_);
}

void TopBarPage::Pulse(Widget* counter, bool moving) {
    if (!counter) return;
    // Alternates while the number moves: 1.0 becomes 1.2 and the next step brings it back to 1.0.
    // A step without movement sets 1.0.
    const float scale = moving && counter->rect.localScale.x <= 1.0f ? 1.2f : 1.0f;
    counter->rect.localScale = {scale, scale, 1};
}

}  // namespace fr
