#pragma once
// A short slow motion (a knock-out): the game's time scale drops at once and eases back to full
// speed over a fixed number of frames. The frames are counted, not timed, so the slow motion ends
// surely, however slow the time it runs in; whoever ends the race, pauses it or restarts it cancels
// it, and then full speed is back at once.
//
// It only ever hands back a time scale it took itself: while something else holds the clock slower
// (the tutorial's waiting overlay) it does not start.
namespace fr {

class Clock;

class SlowMotion {
  public:
    explicit SlowMotion(Clock& clock) : clock_(clock) {}
    ~SlowMotion() { Cancel(); }
    SlowMotion(const SlowMotion&) = delete;
    SlowMotion& operator=(const SlowMotion&) = delete;

    // Slows the game to `scale` (clamped to 0.1..1) and brings it back over `frames` frames. A new
    // start while one runs begins again from `scale`.
    void Start(float scale, int frames);
    // Once per frame while the race runs.
    void Update();
    // Full speed at once (a no-op when not running).
    void Cancel();
    bool active() const { return left_ > 0; }

  private:
    Clock& clock_;
    float scale_ = 1.0f;
    int frames_ = 0;
    int left_ = 0;
};

}  // namespace fr
