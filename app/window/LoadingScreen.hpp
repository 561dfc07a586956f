#pragma once
// The start-up loader's page in the window: the logo of the chosen language, the progress bar and
// its text, drawn while the loader runs on its own thread. The loader reports after each of its
// frames (Report, on its thread); the window draws the last report (Draw, on the main thread).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Log.hpp"
#include "ui/render/DrawList.hpp"

namespace fr {

class Canvas;
class Font;
class LoadingManager;
class UiPages;
class Widget;

class LoadingScreen {
  public:
    explicit LoadingScreen(const std::filesystem::path& assetsDir);
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // From the loader's thread, after each of its frames.
    void Report(const LoadingManager& loader);
    // The page as last reported, laid out for a screen of `width` × `height` pixels.
    const DrawList& Build(int width, int height);

  private:
    struct Snapshot {
        float progress = 0;
        std::string text = "0 %";
        int logo = 1;
    };

    Log log_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<UiPages> pages_;
    std::unique_ptr<Canvas> canvas_;
    Widget* page_ = nullptr;
    DrawList drawList_;
    std::mutex mutex_;
    Snapshot shared_;  // guarded by mutex_
};

}  // namespace fr
