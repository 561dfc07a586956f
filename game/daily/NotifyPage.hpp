#pragma once
// The prompt that invites the player to switch notifications on. It is still due while the host
// has not reported notifications as enabled and it has not been shown since the app started.
// Its open button hands over to the host's notification settings and closes at once; its close
// button shrinks the prompt first.
#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class SDKTool;

class NotifyPage : public Page {
  public:
    static constexpr float kAnimSeconds = 0.3f;

    NotifyPage(PageServices services, SDKTool& sdk);

    // The prompt may be offered now.
    bool StillDue() const;
    // The prompt is being offered: it is no longer due in this run.
    void MarkShown() { shownThisRun_ = true; }

    void OnOpenBtn();
    void OnCloseBtn();

    void OnOpen() override;
    void OnClose() override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    SDKTool& sdk_;
    Widget* panel_ = nullptr;
    Widget* close_ = nullptr;
    Owner owner_;
    bool closing_ = false;
    bool shownThisRun_ = false;
};

}  // namespace fr
