#pragma once
// The game's one-shot sounds, synthesised instead of loaded. Pure functions of nothing, so every
// start produces the same samples (mono, 16 bits). Each sound is scaled to its own share of
// `kPeak`: quick interface ticks and pickups sit under the crashes and dashes, so that several
// voices at once stay clear of clipping.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fr {

class AudioSynth {
  public:
    static constexpr int kSampleRate = 22050;
    // Loudest sample of the loudest sound: leaves headroom for overlapping voices.
    static constexpr int kPeak = 22000;

    // "jet", "perfect", "speedpad", "explosion", "punch", "box", "cheer", "pickup", "click",
    // "coin", "whoosh", "key", "chest", "land".
    static std::span<const std::string_view> OneShotNames();
    static bool IsOneShot(std::string_view name);
    // The sound's loudest sample as a share of kPeak (0 for a name that is not a one-shot).
    static float Level(std::string_view name);

    // Empty for a name that is not a one-shot.
    static std::vector<int16_t> OneShot(std::string_view name);
};

}  // namespace fr
