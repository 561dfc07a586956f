/*
 * Plays short keyframed scales on widgets from one list of tracks. Each starter claims a track
 * through Begin, fills in its keys and applies the first scale at once, so the widget looks right
 * before the next Update. Update then advances the tracks, writes the sampled scale and drops
 * those that are done.
 */
#include "game/race/ScaleAnimator.hpp"

#include <algorithm>

#include "ui/Widget.hpp"

namespace fr {

ScaleAnimator::ScaleAnimator(size_t capacity) {
    tracks_.reserve(capacity);
}

// The caller must fill `keys` and `count` before anything else touches the list: the track comes
// back with a count of 0, and the reference holds only until the list changes.
ScaleAnimator::Track& ScaleAnimator::Begin(Widget& widget) {
    // One animation per widget: a new one replaces the running one.
    for (Track& track : tracks_) {
        // A dead widget's address may be reused by a new one, so an expired track is not taken as
        // a match; Update removes it later.
        if (track.widget == &widget && !track.life.expired()) {
            // The full reset also clears the time, ease and overshoot, so a pulse after a PopIn
            // does not inherit its back-out curve.
            track = Track{};
            track.widget = &widget;
            track.life = widget.lifeToken();
            return track;
        }
    }
    if (tracks_.size() == tracks_.capacity()) {
        // Full: the oldest animation jumps to its end to make room.
        Apply(*tracks_.front().widget, tracks_.front().keys[tracks_.front().count - 1].scale);
        tracks_.erase(tracks_.begin());
    }
    Track& track = tracks_.emplace_back();
    track.widget = &widget;
    track.life = widget.lifeToken();
    return track;
}

void ScaleAnimator::Pulse(Widget& widget, float peak) {
    Track& t = Begin(widget);
    t.keys = {Key{0.0f, 1.0f}, Key{0.2f, peak}, Key{0.4f, peak}, Key{0.6f, 1.0f}};
    t.count = 4;
    Apply(widget, 1.0f);
}

void ScaleAnimator::ScaleIn(Widget& widget, float delay) {
    Track& t = Begin(widget);
    // With no delay the first two keys both sit at time 0; Sample then passes over that empty
    // segment and starts on the rise to 1.2.
    t.keys = {Key{0.0f, 0.0f}, Key{delay, 0.0f}, Key{delay + 0.3f, 1.2f}, Key{delay + 0.5f, 1.0f}};
    t.count = 4;
    Apply(widget, 0.0f);
}

void ScaleAnimator::ShrinkFrom(Widget& widget, float from, float duration) {
    Track& t = Begin(widget);
    t.keys[0] = {0.0f, from};
    t.keys[1] = {duration, 1.0f};
    t.count = 2;
    Apply(widget, from);
}

void ScaleAnimator::PopIn(Widget& widget, float duration, float overshoot) {
    Track& t = Begin(widget);
    t.keys[0] = {0.0f, 0.0f};
    t.keys[1] = {duration, 1.0f};
    t.count = 2;
    t.ease = Ease::OutBack;
    t.overshoot = overshoot;
    Apply(widget, 0.0f);
}

// The widget keeps whatever scale it had reached; nothing snaps it to the end value.
void ScaleAnimator::Stop(const Widget& widget) {
    std::erase_if(tracks_, [&](const Track& t) { return t.widget == &widget; });
}

bool ScaleAnimator::IsAnimating(const Widget& widget) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return t.widget == &widget && !t.life.expired(); });
}

// Finds the segment the time falls in and eases within that segment alone. For a pulse to 1.4 at
// 0.1 s, u is 0.5, OutQuad gives 0.75, and the scale is 1 + 0.4 * 0.75 = 1.3. Past the last key
// the final scale is returned exactly.
float ScaleAnimator::Sample(const Track& track) {
    for (int i = 1; i < track.count; ++i) {
        const Key& a = track.keys[static_cast<size_t>(i - 1)];
        const Key& b = track.keys[static_cast<size_t>(i)];
        if (track.t < b.time) {
            const float span = b.time - a.time;
            const float u = span > 0 ? (track.t - a.time) / span : 1.0f;
            return a.scale + (b.scale - a.scale) * Easing::Evaluate(track.ease, u, track.overshoot);
        }
    }
    return track.keys[static_cast<size_t>(track.count - 1)].scale;
}

void ScaleAnimator::Apply(Widget& widget, float scale) {
    widget.rect.localScale.x = scale;
    widget.rect.localScale.y = scale;
}

void ScaleAnimator::Update(float dt) {
    for (Track& track : tracks_) {
        // The token is checked before the widget pointer is followed, since the widget may be
        // gone.
        if (track.life.expired()) continue;
        track.t += dt;
        Apply(*track.widget, Sample(track));
    }
    // Finished tracks go only after the loop has applied their last scale, so even a long frame
    // leaves the widget on its end value.
    std::erase_if(tracks_, [](const Track& t) {
        return t.life.expired() || t.t >= t.keys[static_cast<size_t>(t.count - 1)].time;
    });
}

}  // namespace fr
