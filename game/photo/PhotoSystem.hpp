#pragma once
// The finish photos and the album in one object the Game owns: the album folder's rules, the
// album levels, the photo frame ("PhotoFrame") and the album page ("AlbumUI"), both registered on
// the page stack. `Attach` connects the photo to the race's end pages; the camera's finish
// close-up calls `TakePhotoOnArrive`.
//
// Rewarded videos of the album go through `rewardedVideo` / `videoAvailable` when set (tests and
// the simulator answer there), otherwise through the SDK.
#include <filesystem>
#include <functional>
#include <memory>

#include "game/data/Event.hpp"
#include "game/frontend/Page.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/photo/AlbumUnlock.hpp"
#include "game/photo/PhotoAlbum.hpp"

namespace fr {

class AudioHost;
class EventManager;
class CaptureAlbum;
class Clock;
class FEventSDK;
class FrameGrabber;
class GameData;
class ImageCache;
class PageStack;
class RaceScene;
class SDKTool;
class ScreenCapture;
class UIManager;

class PhotoSystem {
  public:
    struct Services {
        Log& log;
        const Clock& clock;
        GameData& data;
        SDKTool& sdk;
        FEventSDK& analytics;
        ImageCache& images;
        AudioHost& audio;
        std::filesystem::path dataFolder;  // the image cache's root; empty: photos are never kept
        FrameGrabber* grabber;             // the screen's; null: painted pictures
    };

    PhotoSystem(Services services, PageServices pages, PageStack& stack);
    ~PhotoSystem();
    PhotoSystem(const PhotoSystem&) = delete;
    PhotoSystem& operator=(const PhotoSystem&) = delete;

    // The race's end pages: the counters and the riders' labels hide for the shot, the results
    // page's photo button shows the photo and opens it again, the frame closes at the way back.
    void Attach(UIManager& ui, RaceScene& race);

    // The end of the finish close-up's swing: the photo, then `resultsAppear` and `useEndCam`.
    void TakePhotoOnArrive(std::function<void()> resultsAppear, std::function<void()> useEndCam);
    void OpenAlbum();

    PhotoAlbum& album() { return album_; }
    AlbumUnlock& unlock() { return unlock_; }
    ScreenCapture& capture() { return *capture_; }
    CaptureAlbum& albumPage() { return *albumPage_; }

    RewardedVideos::Player rewardedVideo;
    std::function<bool()> videoAvailable;

  private:
    Services s_;
    PageStack& stack_;
    EventManager& events_;
    ListenerId completeGame_;
    PhotoAlbum album_;
    AlbumUnlock unlock_;
    RewardedVideos videos_;
    ScreenCapture* capture_ = nullptr;
    CaptureAlbum* albumPage_ = nullptr;
};

}  // namespace fr
