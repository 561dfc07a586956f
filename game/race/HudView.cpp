/*
 * Copies the race HUD's logic state from GameUI onto the page's widgets. The constructor looks up
 * the widgets, measures the bar and arrow, builds the pooled copies and then calls Reset, so Reset
 * can rely on the measurements and pools. After that Update compares counters and values in GameUI
 * with the seen... members, and a difference starts an effect or rewrites a widget. Reset hides
 * the transient widgets and takes over the current counters, so events from before it are not
 * replayed. Widgets the lookup does not find stay null, and the code that uses them checks for
 * that.
 */
#include "game/race/HudView.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.hpp"
#include "game/data/GameData.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GameUI.hpp"
#include "game/race/LevelManager.hpp"
#include "game/race/RaceContext.hpp"
#include "game/riders/AI.hpp"
#include "game/riders/PlayerController.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
// With a life of 0.6 s per label, a label still on screen is reused only when a seventh batch of
// the same kind arrives within that time.
constexpr size_t kPooledLabels = 6;
constexpr float kFillHeight = 30.0f;
constexpr float kArrowStep = 5.0f;
// Seconds for the three phases of the key indicator, about 3.3 s in total. SyncKeys restarts its
// clock at each change, so the overshoot of a frame is not carried over.
constexpr float kKeyFadeIn = 0.3f, kKeyHold = 2.0f, kKeyFadeOut = 1.0f;
}  // namespace

const std::array<Color, 3> HudView::NosSpriteList{Color{1.0f, 0.82f, 0.12f}, Color{1.0f, 0.48f, 0.1f},
                                                  Color{1.0f, 0.18f, 0.44f}};

HudView::HudView(Widget& page, GameUI& ui, RaceContext& ctx, Resolver need)
    : page_(page), ui_(ui), ctx_(ctx), need_(std::move(need)) {
    ranking_ = Need("RankingText");
    levelId_ = Need("LevelIdText");
    kills_ = Need("KillsPanel/KillsText");
    nos_ = Need("SpeedEnergy/NOSText");
    progressBar_ = Need("ProgressBar");
    progressBg_ = Need("ProgressBar/progressBg");
    fill_ = Need("ProgressBar/ProgressFill");
    light_ = Need("ProgressBar/ProgressBgLight");
    myPos_ = Need("ProgressBar/MyPos");
    crown_ = Need("ProgressBar/MyPos/crown");
    firstPos_ = Need("ProgressBar/FirstPos");
    rainbowPos_ = Need("ProgressBar/RainbowPos");
    speedEnergy_ = Need("SpeedEnergy");
    bars_ = Need("SpeedEnergy/SpeedEnergyBars");
    arrow_ = Need("SpeedEnergy/SpeedEnergyArrow");
    mask_ = Need("SpeedEnergy/EnergyMask");
    keys_ = Need("pickUpKeys");
    for (int i = 0; i < 3; ++i)
        keyIcons_[static_cast<size_t>(i)] = Need("pickUpKeys/key" + std::to_string(i + 1));
    perfect_ = Need("Hints/Perfect");
    nice_ = Need("Hints/Nice");
    // Without the background widget the width keeps its default of 600, so fill and markers still
    // scale.
    if (progressBg_) progressWidth_ = progressBg_->rect.sizeDelta.x;
    // Must be read before Reset, which writes arrowHeight_ back to the arrow; SyncSpurt also uses
    // it as the resting length.
    if (arrow_) arrowHeight_ = arrow_->rect.sizeDelta.y;
    BuildPools();
    Reset();
}

Widget* HudView::Need(std::string_view path) {
    return need_ ? need_(path) : page_.Find(path);
}

void HudView::BuildPools() {
    if (bars_) {
        // In this order: the top segment is drawn over the one below it.
        belowBar_ = AddBar();
        topBar_ = AddBar();
    }
    // Adds n hidden copies beside the template, under the same parent. The widget tree holds the
    // copies and the pool keeps plain pointers. A missing template leaves the pool empty, which
    // ShowFloating accepts.
    const auto pool = [this](std::string_view templatePath, std::vector<Floating>& out, size_t n) {
        Widget* tmpl = Need(templatePath);
        out.reserve(n);
        if (!tmpl || !tmpl->parent()) return;
        for (size_t i = 0; i < n; ++i) {
            Widget* copy = tmpl->parent()->AddChild(tmpl->Clone());
            copy->SetActive(false);
            out.push_back(Floating{copy, 0});
        }
    };
    pool("Labels/CoinLabel", coinLabels_, kPooledLabels);
    pool("Labels/DiamondLabel", diamondLabels_, kPooledLabels);
    // The spin label needs no timer, so only its widget is kept from this temporary pool;
    // SyncLabels shows it for as long as the logic's value is above zero.
    std::vector<Floating> spin;
    pool("Labels/SpinLabel", spin, 1);
    if (!spin.empty()) spinLabel_ = spin.front().widget;
}

// The pivot's y of 0 keeps one end of the bar in place while SyncGauge changes its height. Needs
// bars_ to be set, which BuildPools checks before calling.
Widget* HudView::AddBar() {
    auto w = std::make_unique<Widget>("Bar");
    w->rect.pivot = {0.5f, 0.0f};
    w->rect.anchoredPosition = {0.0f, kSegmentY};
    w->rect.sizeDelta = {kSegmentWidth, 0.0f};
    w->AddImage().raycastTarget = false;
    w->SetActive(false);
    return bars_->AddChild(std::move(w));
}

// With five segments shown, segment(4) gives topBar_, segment(3) gives belowBar_ and 0 to 2 give
// null. Without bars_ the count stays 0, so the range check rejects any index.
Widget* HudView::segment(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= shownSegments_) return nullptr;
    const size_t index = static_cast<size_t>(i);
    if (index + 1 == shownSegments_) return topBar_;
    if (index + 2 == shownSegments_) return belowBar_;
    return nullptr;
}

// The sync steps come before the animator and the label ageing, so an effect or label started in
// this frame already advances by dt. The rainbow block follows the position refresh because both
// set the fill: when both run, the fill ends at the rainbow position until the next refresh.
void HudView::Update(float dt) {
    SyncGauge();
    SyncTexts();
    SyncLabels();
    SyncHints(dt);
    SyncSpurt();
    SyncKeys(dt);
    if (ui_.refreshCount != seenRefresh_) {
        seenRefresh_ = ui_.refreshCount;
        RefreshRankingText();
        RefreshPosIndicator();
    }
    // A negative position hides the marker, zero or more shows it.
    if (ui_.rainbowMarkerPosition != seenRainbow_) {
        seenRainbow_ = ui_.rainbowMarkerPosition;
        if (rainbowPos_) rainbowPos_->SetActive(seenRainbow_ >= 0);
        if (seenRainbow_ >= 0) {
            SetFill(seenRainbow_);
            PlaceMarker(rainbowPos_, seenRainbow_);
        }
    }
    if (light_) light_->SetActive(ui_.revivedEnergyShown);
    animator_.Update(dt);
    AgeFloating(coinLabels_, dt);
    AgeFloating(diamondLabels_, dt);
}

// ---- the fuel gauge ----

void HudView::PlaceBar(Widget* bar, size_t index) {
    // Relies on the caller having updated shownSegments_. SyncGauge may pass want - 1 or want - 2
    // below zero; being unsigned, these wrap to huge values that fail this test, so the bar is
    // hidden.
    const bool shown = index < shownSegments_;
    bar->SetActive(shown);
    if (!shown) return;
    // Colour follows the segment, not the widget: index 4 gives 4 % 3 = 1. When a sixth segment is
    // added, belowBar_ takes over index 4 in that same colour and topBar_ moves on to colour 2.
    bar->image()->color = NosSpriteList[index % NosSpriteList.size()];
    bar->rect.sizeDelta = {kSegmentWidth, 0.0f};
}

// Bars are reassigned and recoloured only when the segment count changes, while heights are copied
// on each call. BuildPools creates both bars whenever bars_ exists, so they need no null checks
// here.
void HudView::SyncGauge() {
    if (!bars_) return;
    const size_t want = ui_.segmentHeights.size();
    if (want != shownSegments_) {
        shownSegments_ = want;
        // Past the end (no segment there) when the gauge holds fewer than two.
        PlaceBar(topBar_, want - 1);
        PlaceBar(belowBar_, want - 2);
    }
    if (ui_.gaugePulses != seenPulses_) {
        seenPulses_ = ui_.gaugePulses;
        if (speedEnergy_) animator_.Pulse(*speedEnergy_, 1.1f);
    }
    // An empty gauge has to stop here: the index below would wrap and back() on an empty vector is
    // undefined.
    if (shownSegments_ == 0) return;
    // Only the top two segments change; the ones below are full and hidden under them.
    topBar_->rect.sizeDelta = {kSegmentWidth, ui_.segmentHeights[shownSegments_ - 1]};
    if (shownSegments_ >= 2)
        belowBar_->rect.sizeDelta = {kSegmentWidth, ui_.segmentHeights[shownSegments_ - 2]};
    if (mask_) mask_->rect.sizeDelta = {kSegmentWidth, ui_.segmentHeights.back()};
}

// ---- texts and labels ----

void HudView::SetText(Widget* w, std::string_view text) {
    // Unchanged text is not written again, so callers can pass it each frame. The characters are
    // copied, which lets ShowFloating pass a view of its stack buffer.
    if (!w || !w->text() || w->text()->text == text) return;
    w->text()->text.assign(text);
}

void HudView::SyncTexts() {
    SetText(nos_, ui_.NOSText);
    SetText(kills_, ui_.KillsText);
    if (ui_.killCount != seenKills_) {
        // A falling count is recorded without an effect; only a rise scales in the panel around
        // the text.
        const bool added = ui_.killCount > seenKills_;
        seenKills_ = ui_.killCount;
        if (added && kills_ && kills_->parent()) animator_.ScaleIn(*kills_->parent());
    }
}

void HudView::ShowFloating(std::vector<Floating>& pool, int amount) {
    if (pool.empty()) return;
    // The oldest label makes room when all are showing.
    auto it = std::min_element(pool.begin(), pool.end(),
                               [](const Floating& a, const Floating& b) { return a.left < b.left; });
    // Free labels have 0 left and therefore win the search above. If all are busy, with 0.2, 0.5
    // and 0.6 s left for example, the one at 0.2 is restarted.
    it->left = kLabelLife;
    it->widget->SetActive(true);
    char text[16] = "+";
    // The number is written after the plus sign: 25 gives "+25". to_chars adds no terminator, so
    // the length comes from r.ptr - text, here 3.
    const auto r = std::to_chars(text + 1, text + sizeof text - 1, amount);
    SetText(it->widget, std::string_view(text, static_cast<size_t>(r.ptr - text)));
    animator_.Pulse(*it->widget, 1.2f);
}

// Counts down the visible labels and hides those that run out. At 0.25 s per frame, 0.6 goes to
// 0.35, 0.1 and then below zero, where it is set to 0 to mark the label free.
void HudView::AgeFloating(std::vector<Floating>& pool, float dt) {
    for (Floating& f : pool) {
        if (f.left <= 0) continue;
        f.left -= dt;
        if (f.left <= 0) {
            f.left = 0;
            f.widget->SetActive(false);
        }
    }
}

// Compares for a difference, not its size: two coin batches between calls give one label with the
// last amount.
void HudView::SyncLabels() {
    if (ui_.coinBatches != seenCoinBatches_) {
        seenCoinBatches_ = ui_.coinBatches;
        ShowFloating(coinLabels_, ui_.lastCoinBatch);
    }
    if (ui_.diamondBatches != seenDiamondBatches_) {
        seenDiamondBatches_ = ui_.diamondBatches;
        ShowFloating(diamondLabels_, ui_.lastDiamondBatch);
    }
    if (ui_.spinLabel != seenSpin_ && spinLabel_) {
        seenSpin_ = ui_.spinLabel;
        spinLabel_->SetActive(seenSpin_ > 0);
        if (seenSpin_ > 0) {
            char text[16] = "+";
            const auto r = std::to_chars(text + 1, text + sizeof text - 1, seenSpin_);
            SetText(spinLabel_, std::string_view(text, static_cast<size_t>(r.ptr - text)));
            animator_.Pulse(*spinLabel_, 1.2f);
        }
    }
}

void HudView::SyncHints(float dt) {
    if (ui_.hintCount != seenHints_) {
        seenHints_ = ui_.hintCount;
        // The two hints are separate widgets and only one is tracked, so the old one must be
        // hidden before hintShown_ changes or it would stay on screen.
        if (hintShown_) hintShown_->SetActive(false);
        hintShown_ = ui_.lastHint == GameUI::Hint::perfect ? perfect_ : nice_;
        if (hintShown_) {
            hintShown_->SetActive(true);
            animator_.ShrinkFrom(*hintShown_, 2.0f, 0.5f);
            hintLeft_ = kHintLife;
        }
    }
    if (hintShown_ && hintLeft_ > 0) {
        hintLeft_ -= dt;
        if (hintLeft_ <= 0) {
            hintShown_->SetActive(false);
            hintShown_ = nullptr;
        }
    }
}

void HudView::SyncSpurt() {
    if (mask_) mask_->SetActive(ui_.spurting);
    // Each change seen here adds 5 to the arrow, so spurt starts that follow one another without a
    // break keep lengthening it.
    if (ui_.spurtStarts != seenSpurts_) {
        seenSpurts_ = ui_.spurtStarts;
        if (arrow_) arrow_->rect.sizeDelta = {kSegmentWidth, arrow_->rect.sizeDelta.y + kArrowStep};
    }
    // The arrow's length doubles as the flag that a spurt needs ending: once it equals
    // arrowHeight_ again, this block is skipped until the next start.
    if (!ui_.spurting && arrow_ && arrow_->rect.sizeDelta.y != arrowHeight_) {
        // The spurt ended: the gauge stops breathing and the arrow returns to its length.
        arrow_->rect.sizeDelta = {kSegmentWidth, arrowHeight_};
        if (speedEnergy_) {
            animator_.Stop(*speedEnergy_);
            speedEnergy_->rect.localScale = {1, 1, 1};
        }
    }
}

// ---- the key indicator ----

void HudView::StartKeys() {
    if (!keys_) return;
    const int count = ui_.keysAtFlash;
    for (int i = 0; i < 3; ++i) {
        Widget* icon = keyIcons_[static_cast<size_t>(i)];
        if (!icon) continue;
        icon->rect.localScale = {1, 1, 1};
        // Shows the keys held before this one; the newest pops in after the fade. With a count of
        // 2, key1 shows now and key2 follows.
        icon->SetActive(i + 1 < count);
    }
    keys_->SetActive(true);
    keyPhase_ = KeyPhase::fadeIn;
    keyTime_ = 0;
}

// A new flash restarts the sequence from any phase. StartKeys leaves alpha alone because the
// fadeIn case sets it later in this same call.
void HudView::SyncKeys(float dt) {
    if (ui_.keyFlashes != seenKeyFlashes_) {
        seenKeyFlashes_ = ui_.keyFlashes;
        StartKeys();
    }
    if (keyPhase_ == KeyPhase::idle || !keys_) return;
    keyTime_ += dt;
    switch (keyPhase_) {
        case KeyPhase::fadeIn:
            keys_->alpha = std::min(1.0f, keyTime_ / kKeyFadeIn);
            if (keyTime_ >= kKeyFadeIn) {
                // More than three keys are not kept: all three icons pop in.
                const int count = ui_.keysAtFlash;
                for (int i = 0; i < 3; ++i) {
                    Widget* icon = keyIcons_[static_cast<size_t>(i)];
                    // A count of 2 pops in only the second icon, a count of 4 all three, and 0
                    // none.
                    if (!icon || !(count > 3 || i + 1 == count)) continue;
                    icon->SetActive(true);
                    animator_.PopIn(*icon, 0.3f, 6.0f);
                }
                keyPhase_ = KeyPhase::hold;
                keyTime_ = 0;
            }
            break;
        case KeyPhase::hold:
            if (keyTime_ >= kKeyHold) {
                keyPhase_ = KeyPhase::fadeOut;
                keyTime_ = 0;
            }
            break;
        case KeyPhase::fadeOut:
            keys_->alpha = std::max(0.0f, 1.0f - keyTime_ / kKeyFadeOut);
            // The panel stays active at alpha 0; StartKeys or Reset takes it from there.
            if (keyTime_ >= kKeyFadeOut) keyPhase_ = KeyPhase::idle;
            break;
        case KeyPhase::idle:
            break;
    }
}

// ---- place and progress ----

void HudView::RefreshRankingText() {
    // Reset sets seenRank_ to 0, so the first refresh with a nonzero rank writes the label even if
    // the place is the same as before.
    if (!ranking_ || !ranking_->text() || ui_.lastRank == seenRank_) return;
    seenRank_ = ui_.lastRank;
    // The place as decimal text is the localisation term of its ordinal.
    char text[8];
    const auto r = std::to_chars(text, text + sizeof text, seenRank_);
    ranking_->text()->term.assign(text, r.ptr);
    ranking_->text()->text.assign(text, r.ptr);
    animator_.Pulse(*ranking_, 1.2f);
}

void HudView::SetFill(float position) {
    const float length = ctx_.levelManager ? static_cast<float>(ctx_.levelManager->totalLength) : 0.0f;
    // Position 250 on a track of 1000 with a 600 wide bar gives 150. Positions past the finish are
    // held at full width, and a length of 0 gives an empty bar instead of a division by zero.
    const float width = length > 0 ? std::clamp(position, 0.0f, length) * progressWidth_ / length : 0.0f;
    if (fill_) fill_->rect.sizeDelta = {width, kFillHeight};
}

void HudView::PlaceMarker(Widget* marker, float position) {
    if (!marker) return;
    const float length = ctx_.levelManager ? static_cast<float>(ctx_.levelManager->totalLength) : 0.0f;
    const float barX = progressBg_ ? progressBg_->rect.anchoredPosition.x : 0.0f;
    // Unlike the fill, this is not clamped. With 250 of 1000, a width of 600 and the bar at x =
    // -300, the marker lands at 150 - 300 = -150.
    const float x = length > 0 ? position * progressWidth_ / length : 0.0f;
    marker->rect.anchoredPosition.x = x + barX;
}

void HudView::RefreshPosIndicator() {
    GameManager* gm = ctx_.gameManager;
    const float length = ctx_.levelManager ? static_cast<float>(ctx_.levelManager->totalLength) : 0.0f;
    const bool reward = ctx_.levelManager && ctx_.levelManager->isRewardLevel();
    if (!gm || gm->AIList.empty() || reward) {
        if (firstPos_) firstPos_->SetActive(false);
    } else if (firstPos_) {
        const float q = gm->AIList.front()->GetPositionZ();
        if (gm->PlayerRank != 1) {
            // The crown is switched only when firstPos_ changes state, so the two must start as
            // the opposite pair that Reset sets: marker on, crown off.
            if (!firstPos_->activeSelf()) {
                firstPos_->SetActive(true);
                if (crown_) crown_->SetActive(false);
            }
            // At or beyond the track's length the marker keeps its last place.
            if (q < length) PlaceMarker(firstPos_, q);
        } else if (firstPos_->activeSelf()) {
            firstPos_->SetActive(false);
            if (crown_) crown_->SetActive(true);
        }
    }
    const float p = ctx_.player ? ctx_.player->GetPositionZ() : 0.0f;
    SetFill(p);
    PlaceMarker(myPos_, p);
}

void HudView::Reset() {
    // Matches the bars hidden below; the next SyncGauge then sees any segments in the logic as a
    // change and places the bars again.
    shownSegments_ = 0;
    if (topBar_) topBar_->SetActive(false);
    if (belowBar_) belowBar_->SetActive(false);
    animator_.Clear();
    for (auto* pool : {&coinLabels_, &diamondLabels_})
        for (Floating& f : *pool) {
            f.left = 0;
            f.widget->SetActive(false);
        }
    if (spinLabel_) spinLabel_->SetActive(false);
    if (perfect_) perfect_->SetActive(false);
    if (nice_) nice_->SetActive(false);
    hintShown_ = nullptr;
    if (mask_) mask_->SetActive(false);
    if (light_) light_->SetActive(false);
    if (keys_) {
        keys_->alpha = 0;
        keys_->SetActive(false);
    }
    keyPhase_ = KeyPhase::idle;
    if (arrow_) arrow_->rect.sizeDelta = {kSegmentWidth, arrowHeight_};
    if (speedEnergy_) speedEnergy_->rect.localScale = {1, 1, 1};
    SetText(kills_, "x0");
    SetText(nos_, "x0");
    PlaceMarker(myPos_, 0);
    PlaceMarker(firstPos_, 0);
    SetFill(0);
    if (crown_) crown_->SetActive(false);
    if (firstPos_) firstPos_->SetActive(true);
    // Taking over the current counters keeps earlier pulses, labels, hints and key flashes from
    // playing again in the next Update.
    seenPulses_ = ui_.gaugePulses;
    seenKills_ = ui_.killCount;
    seenCoinBatches_ = ui_.coinBatches;
    seenDiamondBatches_ = ui_.diamondBatches;
    seenHints_ = ui_.hintCount;
    seenKeyFlashes_ = ui_.keyFlashes;
    // This one mirrors a value, not an event count, so a spin bonus still above zero is shown
    // again by the next SyncLabels.
    seenSpin_ = 0;
    seenSpurts_ = ui_.spurtStarts;
    seenRank_ = 0;
    seenRainbow_ = -2;  // the next frame places (or hides) the rainbow marker again
    // The stage text is written only here, so a change of stage appears after the next Reset.
    if (levelId_ && levelId_->text()) {
        levelId_->text()->text = "STAGE " + std::to_string(ctx_.data.CurrentStageLevel);
    }
}

}  // namespace fr
