#pragma once
// The lucky box page ("LuckyBox"): a closed box to tap, then the prize with its buttons fading in
// one after another (double, another box, collect, and "no thanks" a moment later). It draws from
// LuckyBox and forwards the taps to it; the close pays through the rules and then hands the flow
// on.
#include "engine/math/Vec2.hpp"
#include "game/frontend/Page.hpp"
#include "game/rewards/LuckyBox.hpp"

namespace fr {

class FlyingIcons;

class LuckyBoxPage : public Page {
  public:
    static constexpr float kRevealDelay = 0.4f;
    // "No thanks" waits this long after the other buttons before it fades in.
    static constexpr float kNothxWait = 0.8f;
    // From a closing button to the next page.
    static constexpr float kCloseSeconds = 1.1f;

    LuckyBoxPage(PageServices services, LuckyBox& rules, FlyingIcons& icons);

    void TapScreen();
    void SecondPage();
    void Double();
    void Collect();
    void NoTHX();

    // The page takes taps (false while the prize reveals itself and while it closes).
    bool interactive() const { return interactive_; }

    void OnOpen() override;
    void OnClose() override;
    // Taps the box, then closes with the prize as it is.
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void Reveal(LuckyBox::Layout layout);
    void ShowPrize();
    void FadeIn(Widget* w, float at);
    void ButtonsInteractable(bool on);
    void StartClose();

    LuckyBox& rules_;
    FlyingIcons& icons_;
    Widget* boxView_ = nullptr;
    Widget* box_ = nullptr;
    Widget* smoke_ = nullptr;
    Widget* prizeView_ = nullptr;
    Widget* title_ = nullptr;
    Widget* prize_ = nullptr;
    Widget* diamond_ = nullptr;
    Widget* diamondText_ = nullptr;
    Widget* coin_ = nullptr;
    Widget* coinText_ = nullptr;
    Widget* double_ = nullptr;
    Widget* again_ = nullptr;
    Widget* collect_ = nullptr;
    Widget* nothx_ = nullptr;
    Vec2 againPos_;
    Vec2 doublePos_;
    bool interactive_ = false;
    bool closing_ = false;    // a closing button was pressed
    bool finishing_ = false;  // the close hands the flow on
};

}  // namespace fr
