#pragma once
// The phone's vibrator (and the iPhone haptic variant). Desktop and headless runs record.
#include <vector>

namespace fr {

class VibrationHost {
  public:
    virtual ~VibrationHost() = default;
    virtual void Vibrate(int milliseconds) = 0;
    virtual void Haptic() = 0;  // the short haptic tap of phones without a plain vibrator
    virtual void Cancel() = 0;
    virtual bool HasVibrator() const = 0;
};

class RecordingVibrationHost : public VibrationHost {
  public:
    void Vibrate(int milliseconds) override {
        if (pulses_.size() < 4096) pulses_.push_back(milliseconds);
    }
    void Haptic() override { ++haptics_; }
    void Cancel() override { ++cancels_; }
    bool HasVibrator() const override { return hasVibrator_; }

    void SetHasVibrator(bool has) { hasVibrator_ = has; }
    const std::vector<int>& pulses() const { return pulses_; }
    int haptics() const { return haptics_; }
    int cancels() const { return cancels_; }

  private:
    std::vector<int> pulses_;
    int haptics_ = 0;
    int cancels_ = 0;
    bool hasVibrator_ = true;
};

}  // namespace fr
