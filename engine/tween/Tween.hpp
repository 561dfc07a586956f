#pragma once
// One animation over time: a value tween or a sequence of them. Created through TweenManager, which
// owns it and advances it once per frame; the reference it hands out is good for chaining options
// in the same statement ("To(...).SetEase(Ease::OutBack).OnComplete(...)"). Keep a TweenHandle to
// talk to it later.
//
// Timeline: `delay` seconds of nothing, then `duration` seconds per loop. The start value is read
// when the delay ends (unless given with From). Defaults: ease OutQuad for value tweens (Linear for
// sequences), one loop, game time.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/Owner.hpp"
#include "engine/tween/Ease.hpp"

namespace fr {

enum class LoopType {
    Restart,  // every loop plays from the start value to the end value
    Yoyo,     // odd loops play backwards
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease, float overshoot = Easing::DefaultOvershoot);
    // count -1 loops forever (inside a sequence it counts as one loop); 0 is taken as 1.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // true: advance by real time, unaffected by the time scale (pause menus, slow motion).
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // Stops the tween; with complete = true it first jumps to its final state and runs OnComplete.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    // Still going: not killed, not complete, its owner alive.
    bool IsActive() const;
    bool IsPlaying() const { return IsActive() && !paused_; }
    bool IsComplete() const { return complete_; }
    // One loop, without the delay.
    float Duration() const { return duration_; }
    // Delay plus every loop; a loop count of -1 counts as one loop.
    float FullDuration() const;
    bool IsIndependentOfTimeScale() const { return independent_; }
    bool IsNested() const { return nested_; }

  protected:
    Tween(Owner::Token owner, float duration);

    // Called once, when the delay ends: read start values here.
    virtual void Begin() {}
    // Shows the state at eased progress `eased` of loop `loop`, played backwards on odd yoyo loops.
    virtual void Render(float eased, int64_t loop, bool backward) = 0;

    float duration_;

  private:
    friend class TweenManager;
    friend class Sequence;

    // Moves the tween forward by `seconds` (top-level tweens); false once it is finished.
    bool Step(double seconds);
    // Shows the state `elapsed` seconds after the tween's own start, delay included.
    void GotoElapsed(double elapsed);
    // Shows the start state again (a sequence playing back over this tween).
    void Rewind();
    void RenderLoop(int64_t loop, float t);
    void RenderFinal();
    int64_t LoopCount() const;

    Owner::Token owner_;
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
    double elapsed_ = 0;
    float delay_ = 0;
    float overshoot_ = Easing::DefaultOvershoot;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool independent_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool atStart_ = true;
    bool nested_ = false;
};

}  // namespace fr
