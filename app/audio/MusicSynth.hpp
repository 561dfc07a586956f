#pragma once
// The game's two music loops, synthesised at start like the sound effects: a calm menu theme and
// a quicker race theme, a few bars each. Every note that rings past the end of the loop is folded
// back onto its start, so the loop repeats without a seam. Mono, 16 bits, quieter than the
// effects so that they stay on top.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fr {

class MusicSynth {
  public:
    static constexpr int kSampleRate = 22050;
    // Loudest sample of a loop: about a third of an effect's peak.
    static constexpr int kPeak = 7000;

    // "menu", "race".
    static std::span<const std::string_view> TrackNames();
    static bool IsTrack(std::string_view name);
    // Empty for a name that is not a track.
    static std::vector<int16_t> Track(std::string_view name);
};

}  // namespace fr
