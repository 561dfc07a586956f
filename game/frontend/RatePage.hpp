#pragma once
// The store-rating prompt ("RateUI") that can stand in for the results page after a race: rating
// marks the profile rated (the prompt never comes again), closing skips it this time. Either way
// `onDone` runs and the race goes on into its results.
#include <functional>

#include "game/frontend/Page.hpp"

namespace fr {

class GameData;

class RatePage : public Page {
  public:
    RatePage(PageServices services, GameData& data);

    void OnRate();
    void OnCloseRate();

    // The prompt has closed: show the results.
    std::function<void()> onDone;

    void OnOpen() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void Finish();

    GameData& data_;
    Widget* panel_ = nullptr;
    Widget* rate_ = nullptr;
    Widget* close_ = nullptr;
    bool done_ = false;  // one answer per showing
};

}  // namespace fr
