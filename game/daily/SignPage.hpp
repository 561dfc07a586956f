#pragma once
// The sign-in calendar page: six cells for days 1-6 and a larger one for day 7, each signed, to
// sign now, or still to come; the sign button, the double-by-video button (diamond days only) and
// close. It draws from `SignSystem` and holds no rule of its own.
//
// A video that answers after the page has closed still pays when a sign-in is still allowed: the
// player watched it. The rules refuse a second sign-in of the day, so nothing pays twice.
#include <array>

#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class FEventSDK;
class GameData;
class RewardedVideos;
class SignSystem;

class SignPage : public Page {
  public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kCloseSeconds = 0.3f;
    static constexpr float kDaySevenScale = 1.3f;

    SignPage(PageServices services, SignSystem& rules, GameData& data, FEventSDK& analytics,
             RewardedVideos& videos);

    void OnSignBtn();
    void OnDoubleBtn();
    void OnCloseBtn();

    void OnOpen() override;
    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    // The cell of `day` (1..7); null before the page is built.
    Widget* cell(int day) const {
        return day >= 1 && day <= 7 ? cells_[static_cast<size_t>(day - 1)] : nullptr;
    }

  protected:
    void OnBuild() override;

  private:
    void Refresh();
    void DrawCell(int day);
    void BeginClose();

    SignSystem& rules_;
    GameData& data_;
    FEventSDK& analytics_;
    RewardedVideos& videos_;
    Widget* panel_ = nullptr;
    Widget* sign_ = nullptr;
    Widget* double_ = nullptr;
    Widget* close_ = nullptr;
    Widget* hint_ = nullptr;
    Widget* hintTime_ = nullptr;
    std::array<Widget*, 7> cells_{};
    Owner owner_;
    bool closing_ = false;
    bool videoPending_ = false;
    bool answered_ = false;  // autoplay signed this visit
};

}  // namespace fr
