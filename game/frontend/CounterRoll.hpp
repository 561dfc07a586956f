#pragma once
// A counter that rolls towards a new balance instead of jumping: each step moves the shown value
// 0.3 further along the way (trunc(lerp(shown, balance, progress))), so a credit of 100 from 0
// shows about 30, 72, 97 and 100, and the fifth step finds nothing left to do.
namespace fr {

class CounterRoll {
  public:
    static constexpr float kStep = 0.3f;

    explicit CounterRoll(int shown = 0) : shown_(shown) {}

    // A new balance to roll to, from the value on display.
    void Restart() {
        progress_ = 0;
        done_ = false;
    }
    // One step towards `balance`; returns the value to show. `done()` tells when it stopped.
    int Step(int balance);
    // Shows a value at once (no roll).
    void Set(int shown) {
        shown_ = shown;
        progress_ = 1;
    }
    int shown() const { return shown_; }
    bool done() const { return done_; }

  private:
    int shown_ = 0;
    float progress_ = 1;
    bool done_ = true;
};

}  // namespace fr
