#pragma once
// What a rewarded video changes on screen and in the audio while it loads and plays: the waiting
// overlay with its error tips, the camera's audio, the rider's engine sound, and the menu's notice
// that an ad has paid. The front end implements it; the defaults do nothing, for headless runs.
#include <string>

namespace fr {

class AdPresentation {
  public:
    virtual ~AdPresentation() = default;
    // The waiting overlay ("Message/MessageManage" under the menu's canvas).
    virtual void ShowWaitingOverlay() {}
    // Shows a localization term ("errorTip1".."errorTip3") in the overlay's "MessageText".
    virtual void ShowOverlayTip(const std::string& term) { (void)term; }
    virtual void RemoveWaitingOverlay() {}
    // The main camera's audio source, switched off while a video plays when sound is on.
    virtual void SetCameraAudioEnabled(bool enabled) { (void)enabled; }
    virtual void MutePlayerEngine() {}
    // The main menu learns that a rewarded video has paid.
    virtual void OnAdCompleted() {}
};

}  // namespace fr
