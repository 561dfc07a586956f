#pragma once
// The pages of the front end and the order they are shown in. Pages are registered once by name
// (the Game registers every feature's pages, so the front end never includes the shop or the
// daily systems), built on their first open, or ahead of it in idle frames, and kept.
//
// Open pages are drawn by layer, then in the order they were opened: screens (the HUD, the menu)
// at the bottom, pop-ups stacked above them, the counters bar over the pop-ups and the transition
// mask over everything. Below the top-most modal pop-up lies a backdrop (dimmed or clear) that
// takes every press, so only that page, and what is drawn above it, gets the pointer.
//
// Opening or closing while the stack walks its pages (a page's Update or AutoAnswer closing
// itself) is safe: the walk goes over a snapshot and a page closed during it is skipped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/frontend/Page.hpp"

namespace fr {

class Canvas;
class Log;
class Widget;

enum class PageLayer { Screen = 0, Popup = 1, Bar = 2, Mask = 3 };

struct PageOptions {
    PageLayer layer = PageLayer::Popup;
    // A modal page takes the pointer from everything drawn below it.
    bool modal = true;
    // A dimmed modal page darkens what lies below it.
    bool dimmed = false;
    // A full-screen page covers the screens below it: they are hidden while it is open.
    bool fullScreen = false;
};

class PageStack {
  public:
    PageStack(Canvas& canvas, Log& log);
    ~PageStack();
    PageStack(const PageStack&) = delete;
    PageStack& operator=(const PageStack&) = delete;

    // Takes a page; its name must be new. Returns it for the caller's typed reference.
    template <class T>
    T& Register(std::unique_ptr<T> page) {
        T& ref = *page;
        Add(std::move(page));
        return ref;
    }
    Page* Find(std::string_view name) const;
    template <class T>
    T* Get(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }

    // Opens (or brings to the top of its layer) a registered page; null when none has that name.
    // `options` apply from this open on.
    Page* Open(std::string_view name, PageOptions options);
    Page* Open(std::string_view name);  // with the options the page was last opened with
    void Close(Page& page);
    void Close(std::string_view name);
    // Closes the named page and every pop-up opened after it.
    void CloseThrough(std::string_view name);
    bool IsOpen(std::string_view name) const;
    bool IsOpen(const Page& page) const;
    // The top-most open page (any layer but the mask), or null.
    Page* top() const;
    // Whether any pop-up is open (a page over the screens, waiting for an answer).
    bool PopupOpen() const;
    // Whether `page` gets the pointer: open, and no modal page drawn above it.
    bool TakesPointer(const Page& page) const;

    // Once per frame: every open page's Update.
    void Update(float dt);
    // An idle frame (no race running): builds the next registered page that is not built yet, so
    // that a page first opened later (a notice, a reward level's panel) costs nothing then. The page
    // stays closed and hidden. False when every page is built.
    bool WarmUp();
    // Autoplay: the top page that takes the pointer answers first; true when one pressed.
    bool AutoAnswer(const AutoAnswerPolicy& policy);

    // Every registered page (tests build each one to check its prefab's paths).
    std::vector<Page*> pages() const;
    // Open pages, bottom first.
    std::vector<Page*> openPages() const;
    Widget* backdrop() const { return backdrop_; }

    // Every page button's press plays this first (the click sound); may be empty.
    std::function<void()> clickSound;

  private:
    struct Entry {
        Page* page = nullptr;
        PageOptions options;
    };

    void Add(std::unique_ptr<Page> page);
    void Arrange();
    // Open pages as drawn: by layer, then in opening order.
    void DrawingOrder(std::vector<Entry>& out) const;
    const Entry* EntryOf(const Page& page) const;

    Canvas& canvas_;
    Log& log_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::unique_ptr<Page>> refused_;  // duplicates: never shown, never destroyed early
    std::vector<PageOptions> lastOptions_;        // by registration index
    std::vector<Entry> open_;                     // in opening order
    std::vector<Entry> arranged_;                 // scratch of Arrange, kept so that it does not allocate
    std::vector<Entry> answering_;                // scratch of AutoAnswer: an answer may open or close pages
    Widget* backdrop_ = nullptr;
    size_t warmed_ = 0;  // pages_ before this index are built
};

}  // namespace fr
