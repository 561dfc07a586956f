/*
 * Shows the key chest page and passes taps to the KeyChest rules, then animates what they answer.
 * OnBuild looks up the widgets once; OnOpen sets them up for a visit from the state of the rules,
 * so KeyChest::ResetPage must have run before. A click that opens a chest redraws the keys,
 * reveals the reward and, after a delay, lets CheckKeys swap the key icons for the button row; a
 * refill swaps them back. Delayed work and video answers compare the visit number, so they cannot
 * touch a later visit.
 */
#include "game/rewards/KeyChestPage.hpp"

#include <algorithm>
#include <string>

#include "engine/random/Random.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/FlyingIcons.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/race/GameUI.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
const Color kCoinColour{1.0f, 0.82f, 0.12f, 1.0f};
const Color kDiamondColour{0.3f, 0.91f, 1.0f, 1.0f};
// Chests are numbered 0 to 8, so 4 is the middle one, and its home is where ResetGrid starts them
// all.
constexpr int kCentreChest = 4;

std::string ChestPath(int i) {
    return "Chests/chest" + std::to_string(i);
}
}  // namespace

KeyChestPage::KeyChestPage(PageServices services, KeyChest& rules, GameData& data, Random& random,
                           RewardedVideos& videos, FlyingIcons& icons)
    : Page(services, "KeyOpenChest"),
      rules_(rules),
      data_(data),
      random_(random),
      videos_(videos),
      icons_(icons) {}

void KeyChestPage::OnBuild() {
    for (int i = 0; i < KeyChest::kChests; ++i) {
        const std::string path = ChestPath(i);
        Chest& c = chests_[static_cast<size_t>(i)];
        c.root = Need(path);
        c.box = Need(path + "/box");
        c.coin = Need(path + "/coin");
        c.coinText = Need(path + "/coin/text");
        c.diamond = Need(path + "/diamond");
        c.diamondText = Need(path + "/diamond/text");
        c.item = Need(path + "/item");
        c.itemText = Need(path + "/item/text");
        c.smoke = Need(path + "/smoke");
        // Read at build time, while the chest still stands in its layout place; ResetGrid moves it
        // later, and a position read during that move would be wrong for good.
        if (c.root) c.home = c.root->rect.anchoredPosition;
        OnClick(path, [this, i] { ClickChest(i); });
    }
    keyRow_ = Need("Keys");
    // The widgets are numbered from 1 and the slots from 0: key1 goes to slot 0, key3 to slot 2.
    for (int i = 0; i < 3; ++i) keys_[static_cast<size_t>(i)] = Need("Keys/key" + std::to_string(i + 1));
    buttons_ = Need("Buttons");
    watch_ = Need("Buttons/watch_btn");
    continue_ = Need("Buttons/continue_btn");
    preview_ = Need("Preview");
    previewIcon_ = Need("Preview/icon");
    previewName_ = Need("Preview/name");
    OnClick("Buttons/watch_btn", [this] { AddKeys(); });
    OnClick("Buttons/continue_btn", [this] { ResumeGame(); });
}

void KeyChestPage::OnOpen() {
    autoVideoRefused_ = false;
    ShowPreview();
    Show(buttons_, false);
    Show(keyRow_, true);
    const bool ads = data_.IsShowADBtn;
    Show(watch_, ads);
    // A visit that closed while a video was pending leaves both buttons disabled, since its answer
    // is then ignored; they are enabled again here.
    SetInteractable(watch_, true);
    SetInteractable(continue_, true);
    ResetGrid();
    RefreshKeys();
    // A page opened without keys goes straight to the button row.
    CheckKeys();
}

// ResumeGame raises resuming_ around its own Close, so the rules stay open here and keep their
// continuation. Without that flag, Abandon would drop it and the flow would stop.
void KeyChestPage::OnClose() {
    // Closed by someone else (the way back closing every page): the flow is theirs.
    if (!resuming_ && rules_.open()) rules_.Abandon();
}

// Hides the preview when the page has no item or its id is not found. The item's quality serves as
// an index into QualityColors, so it must lie within that table.
void KeyChestPage::ShowPreview() {
    const ItemEntity* item =
        rules_.reward_skin_id() == KeyChest::kNoItem ? nullptr : data_.GetItemById(rules_.reward_skin_id());
    Show(preview_, item != nullptr);
    if (!item) return;
    if (previewIcon_ && previewIcon_->image())
        previewIcon_->image()->color = data_.QualityColors[static_cast<size_t>(item->itemQuality)];
    if (previewName_ && previewName_->text()) {
        previewName_->text()->term = item->itemName;
        previewName_->text()->text = item->itemName;
    }
}

void KeyChestPage::ResetGrid() {
    const Chest& centre = chests_[kCentreChest];
    for (Chest& c : chests_) {
        Show(c.box, true);
        Show(c.coin, false);
        Show(c.diamond, false);
        Show(c.item, false);
        Show(c.smoke, false);
        SetInteractable(c.root, true);
        if (!c.root) continue;
        // Every chest starts in the centre and scatters to its place.
        c.root->rect.anchoredPosition = centre.home;
        // The random part makes the chests arrive at different moments: a Value of 0.5 gives 0.85
        // seconds, counted after the delay of 0.4.
        const float seconds = 0.6f + 0.5f * random_.Value();
        MoveTo(s_.tweens, c.root->owner(), *c.root, c.home, seconds)
            .SetDelay(0.4f)
            .SetEase(Ease::OutBack, 2.0f);
    }
}

// Shows one icon for each key held, three at most. The scale is reset because ClickChest shrinks a
// spent icon to zero, and a refilled key would otherwise stay invisible.
void KeyChestPage::RefreshKeys() {
    for (int i = 0; i < 3; ++i) {
        Widget* key = keys_[static_cast<size_t>(i)];
        Show(key, i < rules_.keys());
        if (key) key->rect.localScale = {1, 1, 1};
    }
}

// Only swaps the key icons for the buttons, never back; the way back is in the answer to AddKeys.
// Does nothing while keys and rewards are left.
void KeyChestPage::CheckKeys() {
    if (!rules_.ShowButtonRow()) return;
    Show(keyRow_, false);
    Show(buttons_, true);
    Show(watch_, rules_.WatchOffered());
}

void KeyChestPage::PulseWatch() {
    // With the button hidden, for example when no video is offered, there is nothing to point at.
    if (!watch_ || !watch_->activeInHierarchy()) return;
    watch_->rect.localScale = {0.8f, 0.8f, 1};
    ScaleTo(s_.tweens, watch_->owner(), *watch_, 1.0f, 0.3f).SetEase(Ease::OutBack, 4.0f);
}

void KeyChestPage::PlaySmoke(Widget* smoke) {
    if (!smoke) return;
    Show(smoke, true);
    // The last run ended transparent and enlarged, so both values are put back before the tweens
    // start.
    smoke->alpha = 1.0f;
    smoke->rect.localScale = {0.6f, 0.6f, 1};
    ScaleTo(s_.tweens, smoke->owner(), *smoke, 1.4f, 0.5f);
    FadeTo(s_.tweens, smoke->owner(), *smoke, 0.0f, 0.5f).OnComplete([smoke] { Show(smoke, false); });
}

KeyChest::Opening KeyChestPage::ClickChest(int id) {
    const KeyChest::Opening opening = rules_.ClickChest(id);
    if (opening.result == KeyChest::Click::NoKey) PulseWatch();
    // Refused clicks end here with the page unchanged, apart from the pulse for a missing key.
    if (opening.result != KeyChest::Click::Opened) return opening;
    // Must come before the spent key is animated, as it hides that icon and resets its scale. The
    // rules have already taken the key, so the new count is also the index of the lost icon: going
    // from 3 keys to 2, icon 2 is shown again and shrinks. The limit of 2 keeps the index inside
    // the three icons.
    RefreshKeys();
    // The key just spent stays a moment and shrinks away.
    if (Widget* spent = keys_[static_cast<size_t>(std::min(rules_.keys(), 2))]) {
        Show(spent, true);
        ScaleTo(s_.tweens, spent->owner(), *spent, 0.0f, 0.3f).SetEase(Ease::InBack, 4.0f);
    }
    // The wait of 0.6 seconds leaves time for the key's 0.3 second shrink before the row is
    // replaced. The captured visit stops the check from acting on a page that was closed and
    // opened again meanwhile.
    const int visit = currentVisit();
    s_.scheduler.Invoke(root().owner(), kCheckKeysDelay, [this, visit] {
        if (visit == currentVisit()) CheckKeys();
    });
    ShowOpened(chests_[static_cast<size_t>(id)], opening);
    return opening;
}

// Goes by the reward actually paid, not by the one in the list: an item replaced by its substitute
// arrives as gold and shows "+400" in the coin branch.
void KeyChestPage::ShowOpened(Chest& c, const KeyChest::Opening& opening) {
    Show(c.box, false);
    PlaySmoke(c.smoke);
    SetInteractable(c.root, false);
    const std::string amount = "+" + std::to_string(opening.reward.amount);
    switch (opening.reward.kind) {
        case ChestRewardKind::gold:
            Show(c.coin, true);
            SetText(c.coinText, amount);
            icons_.Fly(c.coin, s_.canvas.Find("TopBar/Bar/coin"), "coin", kCoinColour);
            break;
        case ChestRewardKind::diamond:
            Show(c.diamond, true);
            SetText(c.diamondText, amount);
            icons_.Fly(c.diamond, s_.canvas.Find("TopBar/Bar/diamond"), "diamond", kDiamondColour);
            break;
        case ChestRewardKind::skin_id: {
            Show(c.item, true);
            // An unknown id gives no item: the item widget still appears, but keeps its present
            // colour and text.
            const ItemEntity* item = data_.GetItemById(opening.itemId);
            if (item && c.item->image())
                c.item->image()->color = data_.QualityColors[static_cast<size_t>(item->itemQuality)];
            if (item && c.itemText && c.itemText->text()) {
                c.itemText->text()->term = item->itemName;
                c.itemText->text()->text = item->itemName;
            }
            break;
        }
    }
}

bool KeyChestPage::AddKeys() {
    const int visit = currentVisit();
    // This may run before rules_.AddKeys returns, which is why the buttons are disabled below only
    // if the video is still pending.
    const bool asked = rules_.AddKeys([this, visit](bool refilled) {
        if (visit != currentVisit()) return;
        SetInteractable(watch_, true);
        SetInteractable(continue_, true);
        if (!refilled) {
            // Read only by AutoAnswer; the player may still tap the video button again.
            autoVideoRefused_ = true;
            return;
        }
        RefreshKeys();
        Show(keyRow_, true);
        Show(buttons_, false);
    });
    // While the video decides, the row waits (a video that answers at once has already set it).
    if (asked && rules_.videoPending()) {
        SetInteractable(watch_, false);
        SetInteractable(continue_, false);
    }
    return asked;
}

void KeyChestPage::ResumeGame() {
    if (!rules_.open()) return;
    // The page closes first: the continuation may open the next page of the flow.
    resuming_ = true;
    Close();
    resuming_ = false;
    rules_.ResumeGame();
}

// Makes at most one press per call and returns whether it was made, so a whole page takes repeated
// calls. With keys left it tries the first unopened chest.
bool KeyChestPage::AutoAnswer(const AutoAnswerPolicy& policy) {
    if (!rules_.open()) return false;
    if (rules_.keys() > 0 && !rules_.Finished()) {
        for (int i = 0; i < KeyChest::kChests; ++i) {
            if (rules_.chest(i)) continue;
            return Press(chests_[static_cast<size_t>(i)].root);
        }
        return false;
    }
    if (!buttons_ || !buttons_->activeInHierarchy()) return false;  // the row appears in a moment
    // One failed refill rules out further videos for this visit; otherwise autoplay could ask for
    // the same video without end.
    const bool watches = policy.revive == RevivePolicy::Accept && !autoVideoRefused_;
    // If any of these conditions or the press itself fails, control falls through to the continue
    // button.
    if (watches && rules_.WatchOffered() && videos_.Ready() && Press(watch_)) return true;
    return Press(continue_);
}

}  // namespace fr
