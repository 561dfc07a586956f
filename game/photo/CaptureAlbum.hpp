#pragma once
// The album page ("AlbumUI"): two tabs of 9 photos, newest first; a tapped photo zooms in and can
// be exported to the phone's gallery, a tab can be exported whole; rows of the second tab open by
// rewarded video ("photo").
//
// Pictures load off the frame: a cell shows the placeholder until its photo is decoded, and keeps
// it when the file is damaged. Exports read the file at the moment of export, so a photo the
// player deleted by hand meanwhile exports nothing. A video answered after the page closed still
// opens its row (the player watched it), but each video opens one row at most.
#include <string>
#include <vector>

#include "engine/math/Vec2.hpp"
#include "engine/time/Owner.hpp"
#include "game/frontend/Page.hpp"
#include "game/photo/PhotoAlbum.hpp"

namespace fr {

class AlbumUnlock;
class FEventSDK;
class GameData;
class ImageCache;
class RewardedVideos;
class SDKTool;

class CaptureAlbum : public Page {
  public:
    static constexpr const char* kPage = "AlbumUI";
    static constexpr int kCells = PhotoAlbum::kPageSize;
    static constexpr float kZoomScale = 0.65f;

    struct Services {
        GameData& data;
        PhotoAlbum& album;
        AlbumUnlock& unlock;
        ImageCache& images;
        FEventSDK& analytics;
        RewardedVideos& videos;
    };

    CaptureAlbum(PageServices services, Services album);

    void RefreshPhotoList();
    void OnTab1();
    void OnTab2();
    void OpenPhoto(int n);
    void ClosePhoto();
    void SaveSingle();
    void SaveAll();
    void OnWatchAd();

    int pagenum() const { return pagenum_; }
    int focusNum() const { return focusNum_; }
    const std::vector<PhotoAlbum::Photo>& photoList() const { return photoList_; }
    bool zoomed() const { return zoomed_; }
    bool videoPending() const { return videoPending_; }

    void OnOpen() override;
    void OnClose() override;
    void Update(float dt) override;
    bool AutoAnswer(const AutoAnswerPolicy& policy) override;

  protected:
    void OnBuild() override;

  private:
    void RefreshGrid(int page);
    void SecondTabCheck();
    void EmptyPageCheck();
    void Highlight(Widget* tab, bool on);
    // Hands one entry to the host's gallery: true when it was stored (a missing entry is no failure).
    bool Export(int index, bool& exported);
    void ShowSaveText();
    const PhotoAlbum::Photo* Entry(int index) const;

    Services a_;
    Owner zoomOwner_;
    Owner noticeOwner_;
    std::vector<PhotoAlbum::Photo> photoList_;
    std::vector<Widget*> cells_;  // each cell's "img"
    Widget* tab1_ = nullptr;
    Widget* tab2_ = nullptr;
    Widget* saveall_ = nullptr;
    Widget* lockmask_ = nullptr;
    Widget* masks_[3] = {nullptr, nullptr, nullptr};
    Widget* adBtn_ = nullptr;
    Widget* lockIcon_ = nullptr;
    Widget* album2Text_ = nullptr;
    Widget* savetext_ = nullptr;
    Widget* savebtn_ = nullptr;
    Widget* photo_ = nullptr;
    Widget* frame_ = nullptr;
    Widget* bg_ = nullptr;
    Widget* close_ = nullptr;
    Widget* grid_ = nullptr;
    Vec2 frame_oldpos;
    int pagenum_ = 0;
    int focusNum_ = 0;
    bool zoomed_ = false;
    bool videoPending_ = false;
};

}  // namespace fr
