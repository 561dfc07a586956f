#pragma once
// The in-race HUD drawn on the "GameUI" page: it reads the HUD logic (GameUI) once per frame and
// mirrors it on the widgets: the place label, the progress bar and its markers, the dash-fuel
// gauge's stacked segments, the knock-out and fuel texts, floating "+N" labels, the
// "Perfect"/"Nice" hints and the key indicator. Effects are replayed from the logic's counters, so
// the logic stays testable without widgets.
//
// A running race frame allocates nothing here: the gauge's two bar widgets and the labels are
// made when the page is bound, and scale effects run on a pre-sized ScaleAnimator.
//
// The gauge's segments are stacked bars of one width at one place, each drawn over the one below:
// the segment under the top one is always full and hides every segment beneath it. So however
// many segments the logic holds (a reward level starts with a thousand), two widgets draw them:
// the top segment and the full one under it, coloured by their segment index.
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"
#include "game/race/ScaleAnimator.hpp"

namespace fr {

class Widget;
class GameUI;
class Log;
struct RaceContext;

class HudView {
  public:
    static constexpr float kSegmentWidth = 27.0f;
    static constexpr float kSegmentY = -225.0f;
    static constexpr float kLabelLife = 0.6f;
    static constexpr float kHintLife = 1.0f;
    // The three segment colours, cycled by segment index.
    static const std::array<Color, 3> NosSpriteList;

    // Finds a required object of the page (the page's own resolver logs a missing one); empty: a
    // plain lookup below `page`.
    using Resolver = std::function<Widget*(std::string_view path)>;
    HudView(Widget& page, GameUI& ui, RaceContext& ctx, Resolver need = {});
    HudView(const HudView&) = delete;
    HudView& operator=(const HudView&) = delete;

    // Once per frame after the HUD logic.
    void Update(float dt);
    // The front-end race reset: gauge emptied, markers back at the bar's start, texts "x0".
    void Reset();

    Widget& page() { return page_; }
    // The gauge's segments, lowest first.
    int segmentCount() const { return static_cast<int>(shownSegments_); }
    // The widget drawing segment `i`: the top two segments have one; the segments hidden beneath
    // them, and indices out of range, give null.
    Widget* segment(int i) const;
    ScaleAnimator& animator() { return animator_; }
    float progressWidth() const { return progressWidth_; }

  private:
    struct Floating {
        Widget* widget = nullptr;
        float left = 0;  // seconds until it is removed; 0: free
    };
    enum class KeyPhase { idle, fadeIn, hold, fadeOut };

    Widget* Need(std::string_view path);
    void BuildPools();
    void SyncGauge();
    void SyncTexts();
    void SyncLabels();
    void SyncHints(float dt);
    void SyncSpurt();
    void SyncKeys(float dt);
    void StartKeys();
    void RefreshRankingText();
    void RefreshPosIndicator();
    void PlaceMarker(Widget* marker, float position);
    void SetFill(float position);
    void ShowFloating(std::vector<Floating>& pool, int amount);
    void AgeFloating(std::vector<Floating>& pool, float dt);
    Widget* AddBar();
    // Shows segment `index` (when there is one) on `bar`, in its colour.
    void PlaceBar(Widget* bar, size_t index);
    static void SetText(Widget* w, std::string_view text);

    Widget& page_;
    GameUI& ui_;
    RaceContext& ctx_;
    Resolver need_;
    ScaleAnimator animator_;

    Widget* ranking_ = nullptr;
    Widget* levelId_ = nullptr;
    Widget* kills_ = nullptr;
    Widget* nos_ = nullptr;
    Widget* progressBar_ = nullptr;
    Widget* progressBg_ = nullptr;
    Widget* fill_ = nullptr;
    Widget* light_ = nullptr;
    Widget* myPos_ = nullptr;
    Widget* crown_ = nullptr;
    Widget* firstPos_ = nullptr;
    Widget* rainbowPos_ = nullptr;
    Widget* speedEnergy_ = nullptr;
    Widget* bars_ = nullptr;
    Widget* arrow_ = nullptr;
    Widget* mask_ = nullptr;
    Widget* keys_ = nullptr;
    std::array<Widget*, 3> keyIcons_{};
    Widget* perfect_ = nullptr;
    Widget* nice_ = nullptr;
    Widget* spinLabel_ = nullptr;

    Widget* belowBar_ = nullptr;  // the segment under the top one (drawn first)
    Widget* topBar_ = nullptr;    // the top segment
    size_t shownSegments_ = 0;
    std::vector<Floating> coinLabels_;
    std::vector<Floating> diamondLabels_;
    float progressWidth_ = 600;
    float arrowHeight_ = 0;
    float hintLeft_ = 0;
    Widget* hintShown_ = nullptr;

    // What was last mirrored.
    int seenPulses_ = 0;
    int seenKills_ = 0;
    int seenCoinBatches_ = 0;
    int seenDiamondBatches_ = 0;
    int seenHints_ = 0;
    int seenKeyFlashes_ = 0;
    int seenRefresh_ = 0;
    int seenRank_ = 0;
    int seenSpin_ = 0;
    int seenSpurts_ = 0;
    float seenRainbow_ = -1;

    KeyPhase keyPhase_ = KeyPhase::idle;
    float keyTime_ = 0;
};

}  // namespace fr
