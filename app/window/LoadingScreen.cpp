/*
 * Turns the loader's latest report into a draw list for the window. Report overwrites one
 * mutex-guarded snapshot, so of several reports between two builds only the last is seen. Build
 * copies it and updates the page's widgets before the layout, while Prepare does that work early
 * for a single later Build.
 */
#include "app/window/LoadingScreen.hpp"

#include "game/data/LoadingManager.hpp"
#include "ui/Canvas.hpp"
#include "ui/UiPages.hpp"
#include "ui/Widget.hpp"
#include "ui/text/Font.hpp"

namespace fr {

LoadingScreen::LoadingScreen(const std::filesystem::path& assetsDir)
    : font_(std::make_unique<Font>(log_)), pages_(std::make_unique<UiPages>(assetsDir, log_)) {
    font_->LoadFromList(assetsDir / "ui" / "fonts.json", assetsDir);
    canvas_ = std::make_unique<Canvas>(log_, font_.get(), nullptr);
    page_ = canvas_->AddPage(pages_->Load("Loading"));
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::Report(const LoadingManager& loader) {
    std::lock_guard lock(mutex_);
    shared_.progress = loader.progressValue();
    shared_.text = loader.progressText();
    shared_.logo = loader.LogoIndex();
}

void LoadingScreen::Prepare(int width, int height) {
    // Build resets the prepared size, so it is recorded only afterwards.
    Build(width, height);
    preparedWidth_ = width;
    preparedHeight_ = height;
}

const DrawList& LoadingScreen::Build(int width, int height) {
    const bool prepared = preparedWidth_ == width && preparedHeight_ == height;
    // Cleared on every call, so a prepared list is handed out once at most and a different size
    // discards it.
    preparedWidth_ = preparedHeight_ = 0;
    if (prepared && page_) return drawList_;
    Snapshot now;
    {
        std::lock_guard lock(mutex_);
        // Copied out so that the loader's thread never waits for the layout.
        now = shared_;
    }
    drawList_.Clear();
    if (!page_) return drawList_;  // the page file is broken: logged, nothing to show
    if (Widget* cn = page_->Find("Logo/Logo_CN")) cn->SetActive(now.logo == 0);
    if (Widget* en = page_->Find("Logo/Logo_EN")) en->SetActive(now.logo != 0);
    if (Widget* slider = page_->Find("Slider"); slider && slider->slider())
        slider->slider()->SetValue(now.progress, false);
    if (Widget* text = page_->Find("ProgressText"); text && text->text()) text->text()->text = now.text;
    canvas_->SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    canvas_->BuildDrawList(drawList_);
    return drawList_;
}

}  // namespace fr
