#pragma once
// The game's sounds, synthesised instead of loaded: the looping engine tone and the one-shots.
// Pure functions of nothing, so every start produces the same samples (mono, 16 bits).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fr {

class AudioSynth {
  public:
    static constexpr int kSampleRate = 22050;
    // Loudest sample of a finished sound: leaves headroom for overlapping voices.
    static constexpr int kPeak = 22000;

    // "jet", "perfect", "speedpad", "explosion", "punch", "box", "cheer", "pickup".
    static std::span<const std::string_view> OneShotNames();
    static bool IsOneShot(std::string_view name);

    // Half a second that loops without a click; its pitch is shifted by playback.
    static std::vector<int16_t> EngineLoop();
    // Empty for a name that is not a one-shot.
    static std::vector<int16_t> OneShot(std::string_view name);
};

}  // namespace fr
