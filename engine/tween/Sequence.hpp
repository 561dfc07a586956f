#pragma once
// A timeline of tweens and callbacks played as one tween (with its own delay, loops, ease and
// callbacks). Build it before its first frame: Append places a tween at the end, Join beside the
// last one placed, Insert at a fixed time. Tweens placed here are driven by the sequence only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/tween/Tween.hpp"

namespace fr {

class Sequence : public Tween {
  public:
    Sequence(Owner::Token owner, Log* log);

    Sequence& Append(Tween& tween);
    Sequence& Join(Tween& tween);
    Sequence& Insert(float atSeconds, Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atSeconds, std::function<void()> fn);

  protected:
    void Render(float eased, int64_t loop, bool backward) override;

  private:
    struct Item {
        float at;
        std::shared_ptr<Tween> tween;  // null for a callback
        std::function<void()> callback;
    };

    bool CanAdd(const Tween* tween) const;
    void Place(float at, Tween& tween);
    void PlaceCallback(float at, std::function<void()> fn);
    void FireCallbacks(double from, double to);

    Log* log_;
    std::vector<Item> items_;  // kept ordered by start time, then by placement
    float lastAt_ = 0;         // where the last tween was placed, for Join
    int64_t pass_ = -1;        // loop of the last render
    double lastTime_ = 0;      // timeline position of the last render in that loop
    bool lastBackward_ = false;
};

}  // namespace fr
