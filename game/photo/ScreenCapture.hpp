#pragma once
// The finish photo ("PhotoFrame"): at the end of the close-up's swing the frame the player sees is
// read back, flashed in a white-framed picture, kept in the album and shrunk into the results
// page's photo button; the button shows it again.
//
// The capture never holds the race's end up: a frame that does not arrive is replaced by a picture
// of the grabber's own, and a photo that cannot be kept (no data folder, a folder that cannot be
// written, a full disk) is skipped with one log line while the results appear as usual.
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Vec2.hpp"
#include "engine/render/FrameGrabber.hpp"
#include "engine/time/Owner.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/Scheduler.hpp"
#include "game/frontend/Page.hpp"

namespace fr {

class AudioHost;
class Clock;
class GameData;
class PhotoAlbum;
class SoftwareFrameGrabber;

class ScreenCapture : public Page {
  public:
    static constexpr const char* kPage = "PhotoFrame";
    // Photos are kept at most this wide (a phone's screen, scaled down).
    static constexpr int kMaxWidth = 540;
    // Frames to wait for the grabbed frame before painting one.
    static constexpr int kGrabFrames = 30;
    static constexpr float kFrameSmall = 0.6f;

    struct Services {
        const Clock& clock;
        GameData& data;
        PhotoAlbum& album;
        AudioHost& audio;
        FrameGrabber* grabber;  // null: pictures of its own
    };
    // What the capture hides and tells around it; each may be empty.
    struct Hooks {
        std::function<void(bool)> counters;  // the coin, diamond and stamina counters, the double-coin badge
        std::function<void(bool)> aiInfo;    // the labels over the computer riders
        std::function<void(bool)> snapDeco;  // the decoration drawn into the photo
        std::function<Widget*()> photoButton;                // where the frame shrinks to
        std::function<void(const std::string&)> photoTaken;  // its picture ("" when none was kept)
        std::function<void()> openAlbum;
        std::function<std::string()> caption;  // what a painted picture says
    };

    ScreenCapture(PageServices services, Services capture);
    ~ScreenCapture() override;

    // The swing's end: captures, flashes, keeps the photo, then `resultsAppear` and `useEndCam`.
    void TakePhotoOnArrive(std::function<void()> resultsAppear, std::function<void()> useEndCam);
    // The results page's photo button: the last photo again, with its close button.
    void TakePhoto();
    void SavePhoto() { TakePhoto(); }
    void closeFrame();
    void OnAlbumBtn();

    // The last capture was kept; its image name ("file:...") or empty.
    bool saved() const { return saved_; }
    const std::string& screencap() const { return screencap_; }
    bool capturing() const { return running_; }

    Hooks hooks;

    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    Routine CapturePic2(std::function<void()> resultsAppear, std::function<void()> useEndCam);
    bool Keep(const FramePicture& picture);
    void Hidden(bool hidden);
    Vec2 PhotoButtonPosition();
    void OpenSelf(bool modal);

    Services c_;
    std::unique_ptr<SoftwareFrameGrabber> painter_;
    Owner owner_;
    RoutineHandle routine_;
    Widget* bg_ = nullptr;
    Widget* frame_ = nullptr;
    Widget* photo_ = nullptr;
    Widget* caption_ = nullptr;
    Widget* closeBtn_ = nullptr;
    Widget* albumBtn_ = nullptr;
    Widget* whitemask_ = nullptr;
    Vec2 frame_old_pos;
    std::string screencap_;
    bool saved_ = false;
    bool running_ = false;
    bool hidden_ = false;  // counters and labels hidden for the shot
};

}  // namespace fr
