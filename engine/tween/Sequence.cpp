#include "engine/tween/Sequence.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

namespace fr {

Sequence::Sequence(Owner::Token owner, Log* log) : Tween(std::move(owner), 0.0f), log_(log) {
    SetEase(Ease::Linear);
}

Sequence& Sequence::Append(Tween& tween) {
    if (CanAdd(&tween)) Place(duration_, tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    if (CanAdd(&tween)) Place(lastAt_, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween& tween) {
    if (CanAdd(&tween)) Place(std::max(0.0f, atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (CanAdd(nullptr)) duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (CanAdd(nullptr)) PlaceCallback(duration_, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (CanAdd(nullptr)) PlaceCallback(std::max(0.0f, atSeconds), std::move(fn));
    return *this;
}

bool Sequence::CanAdd(const Tween* tween) const {
    const char* problem = nullptr;
    if (started_) {
        problem = "the sequence is already playing";
    } else if (tween == this) {
        problem = "a sequence cannot contain itself";
    } else if (tween && tween->nested_) {
        problem = "the tween already belongs to a sequence";
    } else if (tween && (tween->started_ || tween->elapsed_ > 0)) {
        problem = "the tween is already playing";
    }
    if (problem && log_) log_->Warning(std::string("Sequence: item not added, ") + problem);
    return problem == nullptr;
}

void Sequence::Place(float at, Tween& tween) {
    tween.nested_ = true;
    Item item{at, tween.shared_from_this(), {}};
    // After every item that starts at the same time, so that later placements render last and win.
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](float value, const Item& other) { return value < other.at; });
    items_.insert(pos, std::move(item));
    lastAt_ = at;
    duration_ = std::max(duration_, at + tween.FullDuration());
}

void Sequence::PlaceCallback(float at, std::function<void()> fn) {
    if (!fn) return;
    auto pos = std::upper_bound(items_.begin(), items_.end(), at,
                                [](float value, const Item& other) { return value < other.at; });
    items_.insert(pos, Item{at, nullptr, std::move(fn)});
}

void Sequence::Render(float eased, int64_t loop, bool backward) {
    const double time = static_cast<double>(eased) * duration_;
    if (loop != pass_) {
        // A frame that crosses into the next loop still owes the callbacks at the end of this one.
        if (pass_ >= 0 && !lastBackward_) FireCallbacks(lastTime_, duration_);
        if (killed_) return;
        pass_ = loop;
        lastTime_ = -std::numeric_limits<double>::infinity();
    }
    lastBackward_ = backward;
    // Tweens that start later than `time` go back to their start, latest first, so that chained
    // tweens of one property leave it at the value of the earliest one.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (it->tween && it->at > time) it->tween->GotoElapsed(time - it->at);
    }
    for (const Item& item : items_) {
        if (item.tween && item.at <= time) item.tween->GotoElapsed(time - item.at);
    }
    const double from = lastTime_;
    lastTime_ = time;
    if (!backward) FireCallbacks(from, time);
}

void Sequence::FireCallbacks(double from, double to) {
    // Index loop: a callback may kill the sequence, but it cannot add items once playing.
    for (std::size_t i = 0; i < items_.size() && !killed_; ++i) {
        const Item& item = items_[i];
        if (item.callback && item.at > from && item.at <= to) item.callback();
    }
}

}  // namespace fr
