/*
 * Shows the album's photos on a grid of nine cells shared by both tabs, zooms a tapped one and
 * hands photos to the phone's gallery. Opening the page takes a snapshot of the album into
 * `photoList_`; drawing, zooming and exporting all go through `Entry` with the index `pagenum_ *
 * kCells + cell`, so tab, list and cell must agree. `Update` redraws the cells from that snapshot,
 * while the tab methods decide which buttons and masks show. Delayed steps run under two owners,
 * one for the zoom and one for the saved notice, so each can be cancelled alone.
 */
#include "game/photo/CaptureAlbum.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/Scheduler.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/frontend/RewardedVideos.hpp"
#include "game/photo/AlbumUnlock.hpp"
#include "game/photo/CanvasPlace.hpp"
#include "game/services/AnalyticsEvents.hpp"
#include "game/services/FEventSDK.hpp"
#include "game/services/SDKTool.hpp"
#include "ui/Widget.hpp"
#include "ui/image/ImageCache.hpp"
#include "ui/tween/WidgetTweens.hpp"

namespace fr {

namespace {
const Color kTabOn{1, 1, 1, 1};
const Color kTabOff{220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 1};
const Color kLabelOn{14.0f / 255.0f, 176.0f / 255.0f, 1, 1};
const Color kLabelOff{145.0f / 255.0f, 145.0f / 255.0f, 145.0f / 255.0f, 145.0f / 255.0f};
const Color kPhotoTint{1, 1, 1, 1};
const Color kEmptyTint{0.16f, 0.22f, 0.42f, 1};
constexpr const char* kPlacement = "photo";

void Tint(Widget* w, const Color& c) {
    if (!w) return;
    if (w->image()) w->image()->color = c;
    if (w->text()) w->text()->color = c;
}

// Cells are numbered from zero, so the first one is "box (0)".
std::string CellPath(int k) {
    return "panel/picGrid/box (" + std::to_string(k) + ")";
}
}  // namespace

CaptureAlbum::CaptureAlbum(PageServices services, Services album) : Page(services, kPage), a_(album) {}

void CaptureAlbum::OnBuild() {
    tab1_ = Need("panel/Tab1");
    tab2_ = Need("panel/Tab2");
    grid_ = Need("panel/picGrid");
    saveall_ = Need("panel/saveall");
    lockmask_ = Need("panel/lockmask");
    for (int i = 0; i < AlbumUnlock::kRows; ++i)
        masks_[i] = Need("panel/lockmask/mask" + std::to_string(i + 1));
    adBtn_ = Need("panel/lockmask/adBtn");
    lockIcon_ = Need("panel/lockIcon");
    album2Text_ = Need("panel/album2Text");
    close_ = Need("panel/CloseBtn");
    savetext_ = Need("savetext");
    savebtn_ = Need("savebtn");
    frame_ = Need("frame");
    photo_ = Need("frame/photo");
    bg_ = Need("bg");
    // A cell's position in this list is its number on the page, so a repeated build has to start
    // from an empty list.
    cells_.clear();
    for (int k = 0; k < kCells; ++k) {
        cells_.push_back(Need(CellPath(k) + "/img"));
        OnClick(CellPath(k), [this, k] { OpenPhoto(k); });
    }
    OnClick("panel/Tab1", [this] { OnTab1(); });
    OnClick("panel/Tab2", [this] { OnTab2(); });
    OnClick("panel/saveall", [this] { SaveAll(); });
    OnClick("panel/lockmask/adBtn", [this] { OnWatchAd(); });
    OnClick("panel/CloseBtn", [this] { Close(); });
    OnClick("savebtn", [this] { SaveSingle(); });
    OnClick("bg", [this] { ClosePhoto(); });
    if (frame_) {
        // The resting place has to be read before a zoom moves the frame, because every zoom ends
        // there.
        frame_oldpos = frame_->rect.anchoredPosition;
        frame_->rect.localScale = {kZoomScale, kZoomScale, 1};
    }
}

// The list must be fresh before `OnTab1`, whose empty-page check reads its size. `ClosePhoto`
// still judges by the previous tab and list, which does no harm as `OnTab1` decides the export
// button again.
void CaptureAlbum::OnOpen() {
    ClosePhoto();
    noticeOwner_.StopAll();
    Show(savetext_, false);
    RefreshPhotoList();
    OnTab1();
}

// `videoPending_` is left as it is, so an answer that comes after closing is still accepted.
void CaptureAlbum::OnClose() {
    zoomOwner_.StopAll();
    zoomed_ = false;
}

// The level sets how many photos are listed: 9 at level 0, 12 at level 1, which leaves three for
// the second tab.
void CaptureAlbum::RefreshPhotoList() {
    photoList_ = a_.album.List(PhotoAlbum::Capacity(a_.unlock.Level()));
    a_.analytics.LogClickEvent(analytics::button::openAlbum);
}

// Null for an index outside the list, which is how empty cells are recognised. The pointer goes
// into `photoList_` and is good only until the list is read again.
const PhotoAlbum::Photo* CaptureAlbum::Entry(int index) const {
    if (index < 0 || index >= static_cast<int>(photoList_.size())) return nullptr;
    return &photoList_[static_cast<size_t>(index)];
}

void CaptureAlbum::Update(float) {
    for (int k = 0; k < static_cast<int>(cells_.size()); ++k) {
        Widget* img = cells_[static_cast<size_t>(k)];
        if (!img || !img->image()) continue;
        // On the second tab cell 2 shows entry 1 * 9 + 2 = 11.
        const PhotoAlbum::Photo* photo = Entry(pagenum_ * kCells + k);
        const std::string_view sprite = photo ? a_.images.DrawName(photo->sprite) : std::string_view();
        // The string is replaced only when the name differs, which spares a new string per cell on
        // every call.
        if (img->image()->sprite != sprite) img->image()->sprite = std::string(sprite);
        img->image()->color = photo ? kPhotoTint : kEmptyTint;
    }
    if (zoomed_ && photo_ && photo_->image()) {
        const PhotoAlbum::Photo* photo = Entry(pagenum_ * kCells + focusNum_);
        if (photo) photo_->image()->sprite = std::string(a_.images.DrawName(photo->sprite));
    }
}

// Draws at once, so the cells do not keep the other tab's photos until the next `Update`.
void CaptureAlbum::RefreshGrid(int page) {
    pagenum_ = page;
    Update(0.0f);
}

void CaptureAlbum::Highlight(Widget* tab, bool on) {
    if (!tab) return;
    if (tab->image()) tab->image()->color = on ? kTabOn : kTabOff;
    Tint(tab->Find("Label"), on ? kLabelOn : kLabelOff);
    Tint(tab->Find("lock"), on ? kLabelOn : kLabelOff);
}

void CaptureAlbum::OnTab1() {
    Show(saveall_, true);
    Highlight(tab1_, true);
    Highlight(tab2_, false);
    Show(lockmask_, false);
    Show(lockIcon_, false);
    Show(album2Text_, false);
    RefreshGrid(0);
    EmptyPageCheck();
}

// `EmptyPageCheck` comes last: it reads the `pagenum_` that `RefreshGrid` sets, and it may hide
// the export button that `SecondTabCheck` has just shown.
void CaptureAlbum::OnTab2() {
    Highlight(tab2_, true);
    Highlight(tab1_, false);
    SecondTabCheck();
    RefreshGrid(1);
    EmptyPageCheck();
}

// Rows count from 1 but `masks_` from 0, so `masks_[level]` is the first covered row. At level 1
// row 1 is open, masks 2 and 3 show, and the offer moves to `masks_[1]`, the mask of row 2.
void CaptureAlbum::SecondTabCheck() {
    const int level = a_.unlock.Level();
    Show(saveall_, level > 0);
    Show(album2Text_, level > 0);
    Show(lockIcon_, level <= 0);
    Show(lockmask_, true);
    Show(adBtn_, a_.unlock.OfferShown());
    for (int i = 1; i <= AlbumUnlock::kRows; ++i) Show(masks_[i - 1], a_.unlock.RowLocked(i));
    // The offer sits on the first row still covered.
    if (adBtn_ && level < AlbumUnlock::kRows && masks_[level])
        adBtn_->rect.anchoredPosition = masks_[level]->rect.anchoredPosition;
}

// Only ever hides the button, so callers first show it by their own rule. With 9 photos the second
// tab starts at 9 >= 9 and counts as empty.
void CaptureAlbum::EmptyPageCheck() {
    if (pagenum_ * kCells >= static_cast<int>(photoList_.size())) Show(saveall_, false);
}

void CaptureAlbum::OpenPhoto(int n) {
    focusNum_ = n;
    const PhotoAlbum::Photo* photo = Entry(n + pagenum_ * kCells);
    if (!photo || !frame_) return;
    // Cancels an earlier zoom together with its delayed save button before new tweens take over
    // the frame.
    zoomOwner_.StopAll();
    zoomed_ = true;
    Show(bg_, true);
    Show(saveall_, false);
    Show(savebtn_, false);
    Widget* cell = root().Find(CellPath(n));
    // The frame starts small over the tapped cell, then grows and travels to its resting place in
    // the same 0.3 seconds.
    frame_->rect.anchoredPosition = cell ? CanvasPlace(s_.canvas, root(), *cell) : frame_oldpos;
    frame_->rect.localScale = {0.2f, 0.2f, 1};
    SetSprite(photo_, a_.images.DrawName(photo->sprite));
    Show(frame_, true);
    ScaleTo(s_.tweens, zoomOwner_, *frame_, kZoomScale, 0.3f);
    MoveTo(s_.tweens, zoomOwner_, *frame_, frame_oldpos, 0.3f);
    // The save button waits for the zoom to end. It runs under `zoomOwner_`, so closing the photo
    // sooner cancels it.
    s_.scheduler.Invoke(zoomOwner_, 0.3f, [this] { Show(savebtn_, true); });
}

void CaptureAlbum::ClosePhoto() {
    zoomOwner_.StopAll();
    zoomed_ = false;
    Show(frame_, false);
    Show(bg_, false);
    Show(savebtn_, false);
    // Back to what the tab shows: nothing to save on an empty page or a second tab still locked.
    Show(saveall_, pagenum_ == 0 || a_.unlock.Level() > 0);
    EmptyPageCheck();
}

// The result tells whether to go on, `exported` whether a photo was stored. An empty cell gives
// true with `exported` false; a failed read or a refusal by the gallery gives false.
bool CaptureAlbum::Export(int index, bool& exported) {
    exported = false;
    const PhotoAlbum::Photo* photo = Entry(index);
    if (!photo) return true;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!a_.album.ReadBytes(*photo, bytes, error)) {
        s_.log.Warning("album: " + photo->name + " was not exported: " + error);
        return false;
    }
    if (!a_.videos.sdk().SaveImage(bytes)) {
        s_.log.Warning("album: the gallery did not take " + photo->name);
        return false;
    }
    exported = true;
    return true;
}

void CaptureAlbum::SaveSingle() {
    // `focusNum_` keeps its value after the photo is closed, so it alone does not prove that one
    // is open.
    if (!zoomed_) return;
    bool exported = false;
    // Only a photo that reached the gallery is announced as saved.
    if (!Export(focusNum_ + pagenum_ * kCells, exported) || !exported) return;
    ShowSaveText();
    a_.analytics.LogExportOnePhoto();
}

void CaptureAlbum::SaveAll() {
    for (int k = 0; k < kCells; ++k) {
        bool exported = false;
        // The first failure ends the run without a notice; photos stored before it stay in the
        // gallery.
        if (!Export(pagenum_ * kCells + k, exported)) return;
    }
    ShowSaveText();
    a_.analytics.LogExportAllPhoto();
}

// The notice fades in over 0.3 seconds, holds until 0.8, is faded out at 1.3 and then hidden. A
// second save cancels the running sequence and starts again.
void CaptureAlbum::ShowSaveText() {
    if (!savetext_) return;
    noticeOwner_.StopAll();
    Widget* notice = savetext_;
    Show(notice, true);
    notice->alpha = 0.0f;
    FadeTo(s_.tweens, noticeOwner_, *notice, 1.0f, 0.3f);
    s_.scheduler.Invoke(noticeOwner_, 0.8f, [this, notice] {
        FadeTo(s_.tweens, noticeOwner_, *notice, 0.0f, 0.5f);
        s_.scheduler.Invoke(noticeOwner_, 0.5f, [notice] { notice->SetActive(false); });
    });
}

void CaptureAlbum::OnWatchAd() {
    if (videoPending_ || !a_.unlock.CanUnlock()) return;
    SDKTool& sdk = a_.videos.sdk();
    sdk.adClick(kPlacement);
    // Set before `Play`, since the callback ignores any answer that finds no video pending.
    videoPending_ = true;
    SetInteractable(adBtn_, false);
    a_.videos.Play(kPlacement, [this](bool completed) {
        // One video opens one row, however often its answer arrives.
        if (!videoPending_) return;
        videoPending_ = false;
        SetInteractable(adBtn_, true);
        if (!completed) return;
        a_.unlock.Unlock();
        // The player may have gone back to the first tab meanwhile, where `SecondTabCheck` would
        // bring up the lock mask.
        if (pagenum_ == 1) {
            SecondTabCheck();
            EmptyPageCheck();
        }
        a_.videos.sdk().adComplete(kPlacement);
    });
}

// With a photo open the first call presses the background to close it, and a later one closes the
// page.
bool CaptureAlbum::AutoAnswer(const AutoAnswerPolicy&) {
    if (zoomed_) return Press(bg_);
    return Press(close_);
}

}  // namespace fr
