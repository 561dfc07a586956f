#pragma once
// One screen or pop-up of the front end: it owns its prefab's widget tree on the canvas, resolves
// the prefab's paths once, draws from its rules class, forwards taps to it and says how autoplay
// answers it. It holds no rule of its own.
//
// A page is built on its first open (`Build`, then `OnBuild` to resolve paths and bind buttons) and
// kept afterwards; `OnOpen`/`OnClose` run each time the page stack shows or hides it. Event
// subscriptions made through `Listen` end when the page is destroyed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/Event.hpp"

namespace fr {

class Canvas;
class EventManager;
class Log;
class PageStack;
class Scheduler;
class TweenManager;
class UiPages;
class Widget;
enum class RevivePolicy;

// What every page needs from the Game.
struct PageServices {
    Log& log;
    Canvas& canvas;
    UiPages& prefabs;
    Scheduler& scheduler;
    TweenManager& tweens;
    EventManager& events;
};

// How autoplay (the simulator, the window's demo mode) answers pages.
struct AutoAnswerPolicy {
    RevivePolicy revive;
};

class Page {
  public:
    // `prefab` names assets/ui/pages/<prefab>.json; it is also the page's name on the stack.
    Page(PageServices services, std::string prefab);
    virtual ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    const std::string& name() const { return name_; }
    bool built() const { return root_ != nullptr; }
    // Loads the prefab (an empty stand-in when it is missing, so the flow goes on) onto the canvas,
    // hidden, then lets the page resolve its paths. Runs once; later calls do nothing.
    void Build();
    Widget& root();
    // Shown on the canvas (the stack opened it and nothing hid it).
    bool shown() const;

    // ---- called by the page stack ----
    virtual void OnOpen() {}
    virtual void OnClose() {}
    // Once per frame while the page is open.
    virtual void Update(float /*dt*/) {}
    // Opened at one entry (the shop at an item, a list at a row); pages without entries ignore it.
    virtual void Focus(int /*id*/) {}
    // Presses the one button a player would press now, if any; true when it pressed.
    virtual bool AutoAnswer(const AutoAnswerPolicy& /*policy*/) { return false; }

    // The prefab paths the page class asked for that the prefab does not have.
    const std::vector<std::string>& missingPaths() const { return missing_; }
    // Every path the page class resolved (a renamed object fails the page tests, not a player).
    const std::vector<std::string>& requiredPaths() const { return required_; }

    void AttachStack(PageStack* stack) { stack_ = stack; }
    // Each opening and each closing starts a new visit. A late answer (a video, a delayed step)
    // that names an older visit belongs to a showing that has gone, and does nothing.
    int currentVisit() const { return visit_; }
    // The stack calls this on every open and close, before OnOpen / OnClose.
    void NextVisit() { ++visit_; }

  protected:
    // Resolves paths and binds buttons; runs once, right after the prefab is loaded.
    virtual void OnBuild() {}

    // A required object of the prefab; a missing one is logged once (page and path) and gives null.
    Widget* Need(std::string_view path);
    // Binds a button's click; false when the path is missing.
    bool OnClick(std::string_view path, std::function<void()> onClick);
    static void SetText(Widget* w, std::string_view text);
    static void SetSprite(Widget* w, std::string_view sprite);
    static void Show(Widget* w, bool show);
    static void SetInteractable(Widget* w, bool on);
    // Scale from 0 to 1.2 and back to 1 after `delay` (the pages' pop-in).
    void ScaleIn(Widget* w, float delay);

    // Presses `w` if a player could: active, interactable, fully grown in, readable and not covered
    // by a modal page above.
    bool Press(Widget* w);
    static bool Ready(const Widget* w);

    // Subscribes for the page's lifetime.
    template <class... Args, class Fn>
    void Listen(Event<Args...>& event, Fn&& fn) {
        event.Add(std::forward<Fn>(fn), this);
    }

    // Asks the stack to close this page.
    void Close();
    PageStack* stack() { return stack_; }

    PageServices s_;

  private:
    // The canvas path of `w`, kept from the last press: autoplay presses the same buttons every race.
    const std::string& PathOf(const Widget& w);

    std::string name_;
    Widget* root_ = nullptr;
    PageStack* stack_ = nullptr;
    int visit_ = 0;
    std::vector<std::string> missing_;
    std::vector<std::string> required_;
    const Widget* pressed_ = nullptr;  // compared, never followed: PathOf checks it on the canvas
    std::string pressedPath_;
};

}  // namespace fr
