#pragma once
// The results page: the sixteen rows of the race (a row part in a vertical list), the stage pips,
// the plain and the tripled settlement, and what follows the settlement (the next stage, the key
// chest or the way back to the menu).
//
// A settlement video that answers after the page has closed pays nothing and books nothing; both
// settlement buttons stay disabled while a video is pending.
#include <functional>
#include <string>

#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"
#include "game/frontend/RaceEndServices.hpp"
#include "game/race/Settlement.hpp"

namespace fr {

class AI;

class ResultPage : public Page {
  public:
    static constexpr int kRows = 16;
    static constexpr float kRowHeight = 65.0f;

    ResultPage(PageServices services, RaceEndServices race);

    // The race's end: rows filled, panels scaled in; the page itself appears once the finish
    // close-up reaches its photo moment (`Appear`).
    void Prepare();
    void Appear();
    void OnReturnMainBtn();
    void OnDoubleCoinsBtn();
    // The ladder after a paid race (the reward level's panel comes here too).
    void ResultHandle();
    void RefreshLevelProgress();
    // Front-end race reset at the return to the menu.
    void Reset();

    // What follows: the way back to the menu, or the key chest page first.
    std::function<void()> onReturn;
    std::function<void()> onKeyChest;
    // The photo button: the race's finish photo shown again.
    std::function<void()> onPhotoBtn;
    // The race's finish photo (an image name), or empty when none was kept: the button then stays
    // hidden.
    void SetPhoto(const std::string& sprite);
    Widget* photoButton() { return photo_; }

    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

    bool isNextSmallLevel = false;
    bool isNextBigLevel = false;

  protected:
    void OnBuild() override;

  private:
    void BuildRows();
    void FillRows();
    void FillRow(Widget& row, int i, bool player, const AI* ai);
    Widget* PlayerRow();
    void LightNextPip();
    void ShowCredit(const Settlement::Credit& credit);
    void SetButtons(bool on);
    void Later(float seconds, std::function<void()> fn);

    RaceEndServices r_;
    Owner owner_;        // delayed steps of this showing
    Owner breathOwner_;  // the tripling button's breathing
    Widget* content_ = nullptr;
    Widget* light_ = nullptr;
    Widget* win_ = nullptr;
    Widget* levelPanel_ = nullptr;
    Widget* back_ = nullptr;
    Widget* twice_ = nullptr;
    Widget* photo_ = nullptr;
    Widget* pips_ = nullptr;
    Widget* seps_ = nullptr;
    Widget* currLevel_ = nullptr;
    Widget* photoImage_ = nullptr;
    std::string photoSprite_;
    bool videoPending_ = false;
    bool lightSpinning_ = false;
};

}  // namespace fr
