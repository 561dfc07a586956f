#pragma once
// The engine tone, synthesised at start: two half-second loops of the same engine (the same
// harmonics in the same phases, the same firing rhythm), one dull with the throttle shut and one
// bright and rasping with it open, so that crossfading them sounds like one engine whose note
// opens up with load. Playback shifts their shared pitch. Mono, 16 bits, at AudioSynth's rate.
#include <cstdint>
#include <span>
#include <vector>

namespace fr {

class EngineMixer;

class EngineSynth {
  public:
    static constexpr float kLoopSeconds = 0.5f;
    // The note at pitch 1 and the firings a second under it; whole numbers of cycles per loop.
    static constexpr int kFundamentalHz = 120;
    static constexpr int kFiringHz = 30;

    // Both loops, kLoopSeconds each, joining without a click; the idle one is the quieter.
    struct Loops {
        std::vector<int16_t> idle, load;
    };
    static Loops MakeLoops();

    // What the engine plays for a ride given as one (speed01, airborne) pair per frame of
    // `frameSeconds`: both loops at the mixer's pitch times `basePitch`, mixed by its gains, the
    // way the audio host plays them. For checking and listening without a device.
    struct Frame {
        float speed01;
        bool airborne;
    };
    static std::vector<int16_t> Render(std::span<const int16_t> idle, std::span<const int16_t> load,
                                       std::span<const Frame> frames, float frameSeconds, float basePitch,
                                       EngineMixer& mixer);
};

}  // namespace fr
