/*
 * Captures the frame at the finish, stores it in the album and plays the flash-and-shrink
 * animation around it. TakePhotoOnArrive opens the page with its widgets hidden and starts the
 * coroutine CapturePic2, which gets a picture from a grabber, hands it to Keep and then animates
 * the frame between the two callbacks. While running_ is set, TakePhoto and AutoAnswer do nothing,
 * but closeFrame can still cut the sequence short. The name in screencap_ outlives the page's
 * closing, so TakePhoto can show the kept picture again.
 */
#include "game/photo/ScreenCapture.hpp"

#include "engine/audio/AudioHost.hpp"
#include "engine/core/Log.hpp"
#include "engine/time/Clock.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/data/GameData.hpp"
#include "game/frontend/PageStack.hpp"
#include "game/photo/CanvasPlace.hpp"
#include "game/photo/PhotoAlbum.hpp"
#include "game/photo/PhotoPng.hpp"
#include "game/photo/SoftwareFrameGrabber.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
// The shutter; the click is the one short sound every build has.
constexpr const char* kShutterSound = "click";
}  // namespace

ScreenCapture::ScreenCapture(PageServices services, Services capture)
    : Page(services, kPage), c_(capture), painter_(std::make_unique<SoftwareFrameGrabber>([this] {
          // Asked at each painted picture rather than once here, so the hook may be set after
          // construction.
          return hooks.caption ? hooks.caption() : std::string();
      })) {}

ScreenCapture::~ScreenCapture() = default;

void ScreenCapture::OnBuild() {
    bg_ = Need("bg");
    frame_ = Need("frame");
    photo_ = Need("frame/photo");
    closeBtn_ = Need("closebtn");
    albumBtn_ = Need("AlbumBtn");
    whitemask_ = Need("whitemask");
    // The layout's own place, noted before a tween moves the frame; later runs start from it.
    if (frame_) frame_old_pos = frame_->rect.anchoredPosition;
    OnClick("closebtn", [this] { closeFrame(); });
    OnClick("AlbumBtn", [this] { OnAlbumBtn(); });
}

void ScreenCapture::OpenSelf(bool modal) {
    Build();
    if (stack()) stack()->Open(name(), PageOptions{PageLayer::Mask, modal, false, false});
}

void ScreenCapture::Hidden(bool hidden) {
    // The guard makes repeated calls harmless, so closeFrame can undo the hiding without knowing
    // how far a capture got.
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    if (hooks.counters) hooks.counters(!hidden);
    if (hooks.aiInfo) hooks.aiInfo(!hidden);
    if (hooks.snapDeco) hooks.snapDeco(hidden);
}

void ScreenCapture::TakePhotoOnArrive(std::function<void()> resultsAppear, std::function<void()> useEndCam) {
    // Two sequences must not share the widgets: the older one is stopped, and callbacks it had not
    // reached are dropped with it.
    if (running_) closeFrame();
    OpenSelf(false);
    // The page is open but blank, so none of its widgets get into the shot.
    Show(bg_, false);
    Show(frame_, false);
    Show(closeBtn_, false);
    Show(albumBtn_, false);
    Show(whitemask_, false);
    running_ = true;
    routine_ = s_.scheduler.Start(owner_, CapturePic2(std::move(resultsAppear), std::move(useEndCam)));
}

bool ScreenCapture::Keep(const FramePicture& picture) {
    // Cleared before anything can fail, so a failed save leaves no older picture for TakePhoto to
    // show.
    saved_ = false;
    screencap_.clear();
    if (!c_.album.available()) {
        s_.log.Warning("photo: the finish photo was not kept: there is no data folder");
        return false;
    }
    const std::vector<uint8_t> png = PhotoPng::Encode(picture);
    const PhotoAlbum::SaveResult result =
        c_.album.Save(png, c_.clock.Now(), PhotoAlbum::Capacity(c_.data.AlbumUnlockLv));
    if (!result.ok) {
        s_.log.Warning("photo: the finish photo was not kept: " + result.error);
        return false;
    }
    screencap_ = c_.album.SpriteOf(result.name);
    saved_ = true;
    return true;
}

// Without delay from the grabber the results appear at about 1.1 s (0.1 + 0.5 + 0.5), useEndCam
// runs at 2.1 s and the page closes at 2.9 s.
Routine ScreenCapture::CapturePic2(std::function<void()> resultsAppear, std::function<void()> useEndCam) {
    saved_ = false;
    co_await Wait(0.1f);

    // The shot shows the race, not the counters or the riders' labels.
    Hidden(true);
    FrameGrabber& grabber = c_.grabber ? *c_.grabber : *painter_;
    grabber.Request(kMaxWidth);
    FramePicture picture;
    // Tried once before waiting: the painter has its picture ready at once and costs no frame.
    bool grabbed = grabber.Take(picture);
    for (int f = 0; f < kGrabFrames && !grabbed; ++f) {
        co_await WaitFrame();
        grabbed = grabber.Take(picture);
    }
    if (!grabbed || !picture.valid()) {
        s_.log.Info("photo: no frame came back from the screen; a painted picture stands in");
        painter_->Request(kMaxWidth);
        painter_->Take(picture);
    }
    // Decoration and labels go back as soon as the picture is taken; the counters stay hidden
    // until the flash is over.
    if (hooks.snapDeco) hooks.snapDeco(false);
    if (hooks.aiInfo) hooks.aiInfo(true);
    const bool kept = Keep(picture);
    // Frees the pixels now; the coroutine would otherwise hold them through the whole animation.
    picture = FramePicture{};
    if (hooks.photoTaken) hooks.photoTaken(screencap_);
    if (!kept) {
        // Nothing to flash: the results come at once.
        Hidden(false);
        running_ = false;
        if (resultsAppear) resultsAppear();
        if (useEndCam) useEndCam();
        Close();
        co_return;
    }
    if (c_.data.SoundSwitch == 1) c_.audio.PlayOneShot(kShutterSound);
    Show(closeBtn_, false);
    Show(bg_, true);
    if (frame_) {
        // The previous run left the frame at scale 0 on the photo button, so both values are put
        // back first.
        frame_->rect.localScale = {1, 1, 1};
        frame_->rect.anchoredPosition = frame_old_pos;
        SetSprite(photo_, screencap_);
        Show(frame_, true);
    }
    if (whitemask_) {
        Show(whitemask_, true);
        whitemask_->alpha = 0.0f;
        // White is reached after 0.3 s and held for the remaining 0.2 s of the wait.
        FadeTo(s_.tweens, whitemask_->owner(), *whitemask_, 1.0f, 0.3f);
    }
    co_await Wait(0.5f);

    if (whitemask_) FadeTo(s_.tweens, whitemask_->owner(), *whitemask_, 0.0f, 0.5f);
    co_await Wait(0.5f);

    Show(whitemask_, false);
    if (resultsAppear) resultsAppear();
    Hidden(false);
    if (frame_) ScaleTo(s_.tweens, frame_->owner(), *frame_, kFrameSmall, 0.5f);
    co_await Wait(1.0f);

    if (frame_) {
        ScaleTo(s_.tweens, frame_->owner(), *frame_, 0.0f, 0.8f);
        MoveTo(s_.tweens, frame_->owner(), *frame_, PhotoButtonPosition(), 0.5f);
    }
    Show(bg_, false);
    if (useEndCam) useEndCam();
    // Matches the longer of the two tweens, the 0.8 s shrink, so the frame is hidden after it has
    // vanished.
    co_await Wait(0.8f);

    running_ = false;
    Show(frame_, false);
    Close();
}

Vec2 ScreenCapture::PhotoButtonPosition() {
    Widget* button = hooks.photoButton ? hooks.photoButton() : nullptr;
    // With no visible button to aim at, the frame shrinks where it stands.
    if (!button || !button->activeInHierarchy()) return frame_old_pos;
    return CanvasPlace(s_.canvas, root(), *button);
}

void ScreenCapture::TakePhoto() {
    if (running_ || screencap_.empty()) return;
    OpenSelf(true);
    Show(whitemask_, false);
    Show(bg_, true);
    Show(closeBtn_, true);
    Show(albumBtn_, static_cast<bool>(hooks.openAlbum));
    if (!frame_) return;
    SetSprite(photo_, screencap_);
    Show(frame_, true);
    // After a full capture the frame sits on the photo button at scale 0, so these tweens make it
    // grow back out of the button.
    MoveTo(s_.tweens, frame_->owner(), *frame_, frame_old_pos, 0.8f);
    ScaleTo(s_.tweens, frame_->owner(), *frame_, kFrameSmall, 0.5f);
}

void ScreenCapture::closeFrame() {
    if (routine_) s_.scheduler.Stop(routine_);
    routine_ = {};
    owner_.StopAll();
    // A routine stopped in the middle cannot restore the counters and labels itself.
    Hidden(false);
    running_ = false;
    Show(frame_, false);
    Show(bg_, false);
    Show(whitemask_, false);
    Close();
}

void ScreenCapture::OnAlbumBtn() {
    closeFrame();
    if (hooks.openAlbum) hooks.openAlbum();
}

bool ScreenCapture::AutoAnswer(const AutoAnswerPolicy&) {
    // A running capture closes by itself, so just the reopened photo needs its close button
    // pressed.
    return !running_ && Press(closeBtn_);
}

}  // namespace fr
