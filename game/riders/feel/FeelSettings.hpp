#pragma once
// Which of the small touches of feel a graphics level gets. Everything that costs drawing (the
// particles' share, the dash's wind streaks) is reduced or off on low; the touches that are only a
// little arithmetic (shake, slow motion, camera kick, landing squash, the bike's animation) stay
// on every level, since they cost nothing a low device would notice.
namespace fr {

struct FeelSettings {
    float particles = 1.0f;  // share of each particle burst, 0..1
    bool speedLines = true;
    bool coinGlints = true;
    bool shake = true;
    bool slowMotion = true;
    bool cameraKick = true;
    bool squash = true;

    // `qualityLevel` as the render environment keeps it: 0 low, 1 middle, 2 high.
    static constexpr FeelSettings ForQuality(int qualityLevel) {
        FeelSettings s;
        if (qualityLevel <= 0) {
            s.particles = 0.35f;
            s.speedLines = false;
            s.coinGlints = false;
        } else if (qualityLevel == 1) {
            s.particles = 0.6f;
        }
        return s;
    }
};

}  // namespace fr
