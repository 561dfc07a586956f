/*
 * Steps widget tweens at a fixed 60 frames a second and checks what they write into scale,
 * position, alpha, colours and fill. A tween is started with a manager, an Owner and a target
 * widget, and moves only when the manager is advanced, so the tests count frames to know the time.
 * It stops early when its widget is destroyed or its Owner goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/TweenHandle.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {
namespace {

class UiTween : public ::testing::Test {
  protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) tweens.Advance(1.0f / 60.0f, 1.0f / 60.0f);
    }
    Log log;
    TweenManager tweens{&log};
    Owner owner;
    std::unique_ptr<Widget> page = std::make_unique<Widget>("Page");
};

TEST_F(UiTween, PopInScalesFromZeroWithABackEase) {
    ScaleTo(tweens, owner, *page, 1.0f, 0.3f).From(Vec3{0, 0, 1}).SetEase(Ease::OutBack);
    EXPECT_EQ(page->rect.localScale.x, 0) << "From shows the start at once";
    float peak = 0;
    // 18 frames are the full 0.3 s. The peak is sampled on each one, because the overshoot is gone
    // by the end.
    for (int i = 0; i < 18; ++i) {
        Frames(1);
        peak = std::max(peak, page->rect.localScale.x);
    }
    EXPECT_GT(peak, 1.0f) << "the back ease overshoots";
    EXPECT_FLOAT_EQ(page->rect.localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(page->rect.localScale.y, 1.0f);
}

TEST_F(UiTween, MoveFadeColourFillWithDelayAndSequence) {
    Widget& bar = page->AddChild("Bar");
    bar.AddImage().color = Color::black;
    MoveTo(tweens, owner, bar, {100, 0}, 0.5f).SetEase(Ease::Linear);
    FadeTo(tweens, owner, *page, 0.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    ColorTo(tweens, owner, bar, Color::white, 0.5f).SetEase(Ease::Linear);
    FillTo(tweens, owner, bar, 0.0f, 0.5f);
    // 0.25 s, half of each 0.5 s tween: 50 of 100 units, and grey between black and white.
    Frames(15);
    EXPECT_NEAR(bar.rect.anchoredPosition.x, 50, 0.5f);
    EXPECT_NEAR(bar.image()->color.r, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(page->alpha, 1.0f) << "still in its delay";
    // Now at 0.75 s: the fade has run 0.25 s after its 0.5 s delay, so it is halfway.
    Frames(30);
    EXPECT_NEAR(page->alpha, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(bar.image()->fillAmount, 0.0f);
    EXPECT_TRUE(bar.image()->fillHorizontal);

    Widget& label = page->AddChild("Label");
    label.AddText();
    Sequence& seq = tweens.CreateSequence(owner);
    seq.Append(ScaleTo(tweens, owner, label, 0.0f, 0.2f))
        .Append(TextColorTo(tweens, owner, label, Color::red, 0.2f));
    // 13 frames are about 0.217 s, just past the 0.2 s scale, so the colour step has begun.
    Frames(13);
    EXPECT_NEAR(label.rect.localScale.x, 0, 1e-4f);
    EXPECT_LT(label.text()->color.g, 1.0f);
    Frames(20);
    EXPECT_EQ(label.text()->color, Color::red);
}

TEST_F(UiTween, DestroyingTheWidgetOrTheOwnerStopsItsTweens) {
    Widget& child = page->AddChild("Child");
    auto& running = ScaleTo(tweens, owner, child, 2.0f, 1.0f);
    // Keeps a handle, which can still be asked once the tween has ended.
    TweenHandle handle = running;
    Frames(10);
    page->DestroyChild(&child);  // a page closed mid-tween
    Frames(70);                  // the sanitizer build catches any write to the freed widget
    EXPECT_FALSE(handle.IsActive());

    {
        Owner feature;
        FadeTo(tweens, feature, *page, 0.0f, 1.0f);
        Frames(10);
    }
    const float alpha = page->alpha;
    Frames(60);
    EXPECT_FLOAT_EQ(page->alpha, alpha) << "its owner is gone";
}

}  // namespace
}  // namespace fr
