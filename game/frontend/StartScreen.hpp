#pragma once
// The plain start screen standing where the main menu goes: the coin and diamond counters, the
// current stage and "StartBtn". The counters also show over the end pages ("TopBar").
#include <functional>

namespace fr {

class Widget;
class GameData;
class Log;

class StartScreen {
  public:
    StartScreen(Widget& page, GameData& data, Log& log);

    // Pressing "StartBtn" calls this.
    std::function<void()> onStart;

    void Refresh();
    // The menu part ("Panel": stage and start button).
    void ShowMenu(bool show);
    bool menuShown() const;
    // The coin and diamond counters ("TopBar").
    void ShowCounters(bool show);

    Widget& page() { return page_; }

  private:
    Widget* Need(const char* path);

    Widget& page_;
    GameData& data_;
    Log& log_;
    Widget* panel_ = nullptr;
    Widget* topBar_ = nullptr;
    Widget* coins_ = nullptr;
    Widget* diamonds_ = nullptr;
    Widget* stage_ = nullptr;
};

}  // namespace fr
