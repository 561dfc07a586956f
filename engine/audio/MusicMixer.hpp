#pragma once
// Which music loop plays and how loud: the requested track fades in while the previous one fades
// out over `kFadeSeconds`, in real time (a paused or slowed race does not stall the music). With
// the music switch off every level reads 0; the fades go on underneath, so switching back on
// resumes the current track. Platform-free: the audio host turns the levels into source gains.
#include <array>
#include <string>
#include <string_view>

namespace fr {

class MusicMixer {
  public:
    static constexpr float kFadeSeconds = 1.2f;
    static constexpr std::array<std::string_view, 2> kTracks{"menu", "race"};

    // "menu", "race", or "" for none; false (and no change) for any other name.
    bool Play(std::string_view track);
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Advances the fades by `realSeconds` (negative or non-finite values count as 0).
    void Update(float realSeconds);

    // 0..1: the track's share of the music now, 0 while the switch is off or for an unknown name.
    float Level(std::string_view track) const;
    float Level(size_t index) const { return index < levels_.size() && enabled_ ? levels_[index] : 0.0f; }
    const std::string& track() const { return track_; }
    bool enabled() const { return enabled_; }
    // No fade is under way.
    bool settled() const;

  private:
    static int IndexOf(std::string_view track);

    std::string track_;
    std::array<float, kTracks.size()> levels_{};
    bool enabled_ = true;
};

}  // namespace fr
