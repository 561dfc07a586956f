#pragma once
// Small builders shared by the widget toolkit's tests.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/math/Vec2.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"

namespace fr::test {

// The source tree's assets (pages, fonts list).
inline std::filesystem::path UiAssets() {
    return std::filesystem::path(FLIPRIDE_SOURCE_ASSETS);
}

// A fresh folder under the system temp folder, removed with everything in it when done.
class UiTempFolder {
  public:
    UiTempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("flipride-ui-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~UiTempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    UiTempFolder(const UiTempFolder&) = delete;
    UiTempFolder& operator=(const UiTempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A widget at an offset from its parent's centre, with a size (and an image, so it takes hits).
inline Widget& Box(Widget& parent, const std::string& name, Vec2 pos, Vec2 size, bool image = true) {
    Widget& w = parent.AddChild(name);
    w.rect.anchoredPosition = pos;
    w.rect.sizeDelta = size;
    if (image) w.AddImage();
    return w;
}

inline Widget& Page(Canvas& canvas, const std::string& name) {
    auto page = std::make_unique<Widget>(name);
    page->rect.Stretch();
    return *canvas.AddPage(std::move(page));
}

// Canvas units from the screen centre (y up) to screen pixels, on a 1080x1920 screen.
inline Vec2 Px(float x, float y) {
    return {540.0f + x, 960.0f - y};
}

}  // namespace fr::test
