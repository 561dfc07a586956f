/*
 * Keeps one level per known track and fades it linearly. Play only records the request; Update
 * then moves the requested track towards 1 and the others towards 0.
 */
#include "engine/audio/MusicMixer.hpp"

#include <algorithm>
#include <cmath>

namespace fr {

int MusicMixer::IndexOf(std::string_view track) {
    for (size_t i = 0; i < kTracks.size(); ++i)
        if (kTracks[i] == track) return static_cast<int>(i);
    return -1;
}

bool MusicMixer::Play(std::string_view track) {
    if (!track.empty() && IndexOf(track) < 0) return false;
    track_ = track;
    return true;
}

void MusicMixer::Update(float realSeconds) {
    if (!std::isfinite(realSeconds) || realSeconds <= 0.0f) return;
    const float step = realSeconds / kFadeSeconds;
    // With no track requested this is -1, which matches no index, so every level fades out.
    const int current = IndexOf(track_);
    for (size_t i = 0; i < levels_.size(); ++i) {
        const float target = static_cast<int>(i) == current ? 1.0f : 0.0f;
        float& level = levels_[i];
        // A step of 0.3 s moves a level by 0.25. Clamping lands exactly on the target, which
        // settled() needs for its exact comparison.
        level = level < target ? std::min(target, level + step) : std::max(target, level - step);
    }
}

float MusicMixer::Level(std::string_view track) const {
    const int i = IndexOf(track);
    return i < 0 ? 0.0f : Level(static_cast<size_t>(i));
}

bool MusicMixer::settled() const {
    const int current = IndexOf(track_);
    for (size_t i = 0; i < levels_.size(); ++i)
        if (levels_[i] != (static_cast<int>(i) == current ? 1.0f : 0.0f)) return false;
    return true;
}

}  // namespace fr
