#pragma once
// The end panel of the tutorial race and of a stage's reward level ("TutEnd"): the race's coins
// (and diamonds), then either the tutorial's return button or the reward level's collect and
// tripling buttons. A tripling video that answers after the panel closed pays nothing.
#include <functional>

#include "game/frontend/Page.hpp"
#include "game/frontend/RaceEndServices.hpp"

namespace fr {

class TutEndPage : public Page {
  public:
    enum class Mode { Tutorial, RewardLevel };

    TutEndPage(PageServices services, RaceEndServices race);

    // Fills the panel for `mode`; the stack opens it.
    void Prepare(Mode mode);
    Mode mode() const { return mode_; }
    void OnTutEndBtn();
    void OnRewardLevelDoubleBtn();
    void OnRewardLevelEndBtn();

    // The tutorial panel was closed: the tutorial is over.
    std::function<void()> onTutorialDone;
    // The reward level was paid: the ladder and the way back follow.
    std::function<void()> onRewardPaid;

    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void ShowTakings();

    RaceEndServices r_;
    Mode mode_ = Mode::Tutorial;
    Widget* middle_ = nullptr;
    Widget* coin_ = nullptr;
    Widget* diamond_ = nullptr;
    Widget* diamondIcon_ = nullptr;
    Widget* back_ = nullptr;
    Widget* dock_ = nullptr;
    Widget* twice_ = nullptr;
    Widget* collect_ = nullptr;
    bool videoPending_ = false;
    bool done_ = false;  // the panel's one action ran
};

}  // namespace fr
