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
    // Lays the page out for the size the window is expected to have, on the thread that made the
    // screen, before the window can draw: the first frame then only draws. Not to be called once
    // the screen is shared.
    void Prepare(int width, int height);
    // The page as last reported, laid out for a screen of `width` × `height` pixels. The first call
    // hands back the prepared page when the size matches, even if a report came in since: the
    // next frame shows it.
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
    int preparedWidth_ = 0, preparedHeight_ = 0;  // the size drawList_ was prepared for (0: none)
    std::mutex mutex_;
    Snapshot shared_;  // guarded by mutex_
};

}  // namespace fr
