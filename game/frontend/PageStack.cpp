#include "game/frontend/PageStack.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "ui/Canvas.hpp"
#include "ui/Widget.hpp"

namespace fr {

namespace {
const Color kDim{0, 0, 0, 0.6f};
const Color kClear{0, 0, 0, 0};
}  // namespace

PageStack::PageStack(Canvas& canvas, Log& log) : canvas_(canvas), log_(log) {
    auto backdrop = std::make_unique<Widget>("PageBackdrop");
    backdrop->rect.Stretch();
    Image& image = backdrop->AddImage();
    image.color = kClear;
    image.raycastTarget = true;  // takes the presses meant for the pages below
    backdrop->SetActive(false);
    backdrop_ = canvas_.AddPage(std::move(backdrop));
    open_.reserve(16);
    arranged_.reserve(16);
    answering_.reserve(16);
}

PageStack::~PageStack() {
    // Pages go first: their widgets live on the canvas, which outlives the stack.
    open_.clear();
    pages_.clear();
    refused_.clear();
    canvas_.DestroyPage(backdrop_);
}

void PageStack::Add(std::unique_ptr<Page> page) {
    if (!page) return;
    if (Find(page->name())) {
        log_.Error("pages: a second page named \"" + page->name() + "\" was registered; it is left out");
        refused_.push_back(std::move(page));  // kept alive: the caller still holds a reference
        return;
    }
    page->AttachStack(this);
    pages_.push_back(std::move(page));
    lastOptions_.push_back(PageOptions{});
}

Page* PageStack::Find(std::string_view name) const {
    for (const auto& p : pages_)
        if (p->name() == name) return p.get();
    return nullptr;
}

Page* PageStack::Open(std::string_view name, PageOptions options) {
    Page* page = Find(name);
    if (!page) {
        log_.Warning("pages: there is no page named \"" + std::string(name) + "\" to open");
        return nullptr;
    }
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) lastOptions_[i] = options;
    page->Build();
    std::erase_if(open_, [page](const Entry& e) { return e.page == page; });
    open_.push_back({page, options});
    page->root().SetActive(true);
    Arrange();
    page->NextVisit();
    page->OnOpen();
    return page;
}

Page* PageStack::Open(std::string_view name) {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i]->name() == name) return Open(name, lastOptions_[i]);
    return Open(name, PageOptions{});
}

void PageStack::Close(Page& page) {
    if (!IsOpen(page)) return;
    std::erase_if(open_, [&page](const Entry& e) { return e.page == &page; });
    page.root().SetActive(false);
    Arrange();
    page.NextVisit();
    page.OnClose();
}

void PageStack::Close(std::string_view name) {
    if (Page* page = Find(name)) Close(*page);
}

void PageStack::CloseThrough(std::string_view name) {
    Page* page = Find(name);
    if (!page || !IsOpen(*page)) return;
    const Entry* entry = EntryOf(*page);
    const PageLayer layer = entry->options.layer;
    // Everything of that layer opened after it, newest first, then the page itself.
    while (!open_.empty()) {
        auto it = std::find_if(open_.rbegin(), open_.rend(),
                               [layer](const Entry& e) { return e.options.layer == layer; });
        if (it == open_.rend()) break;
        Page* closing = it->page;
        Close(*closing);
        if (closing == page) break;
    }
}

bool PageStack::IsOpen(std::string_view name) const {
    const Page* page = Find(name);
    return page && IsOpen(*page);
}

bool PageStack::IsOpen(const Page& page) const {
    return EntryOf(page) != nullptr;
}

const PageStack::Entry* PageStack::EntryOf(const Page& page) const {
    for (const Entry& e : open_)
        if (e.page == &page) return &e;
    return nullptr;
}

void PageStack::DrawingOrder(std::vector<Entry>& out) const {
    out.assign(open_.begin(), open_.end());
    // A stable insertion sort: a handful of pages, and unlike std::stable_sort it needs no buffer
    // (this runs every frame).
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j].options.layer < out[j - 1].options.layer; --j)
            std::swap(out[j], out[j - 1]);
}

std::vector<Page*> PageStack::openPages() const {
    std::vector<Entry> sorted;
    DrawingOrder(sorted);
    std::vector<Page*> out;
    out.reserve(sorted.size());
    for (const Entry& e : sorted) out.push_back(e.page);
    return out;
}

std::vector<Page*> PageStack::pages() const {
    std::vector<Page*> out;
    for (const auto& p : pages_) out.push_back(p.get());
    return out;
}

Page* PageStack::top() const {
    const Entry* best = nullptr;
    for (const Entry& e : open_) {
        if (e.options.layer == PageLayer::Mask) continue;
        if (!best || e.options.layer >= best->options.layer) best = &e;
    }
    return best ? best->page : nullptr;
}

bool PageStack::PopupOpen() const {
    return std::any_of(open_.begin(), open_.end(),
                       [](const Entry& e) { return e.options.layer == PageLayer::Popup; });
}

bool PageStack::TakesPointer(const Page& page) const {
    const Entry* entry = EntryOf(page);
    if (!entry) return false;
    // The open order within a layer, and the layer order, give what is drawn above the page.
    bool above = false;
    for (int layer = static_cast<int>(entry->options.layer); layer <= static_cast<int>(PageLayer::Mask);
         ++layer) {
        for (const Entry& e : open_) {
            if (static_cast<int>(e.options.layer) != layer) continue;
            if (e.page == &page) {
                above = true;
                continue;
            }
            const bool drawnAbove = layer > static_cast<int>(entry->options.layer) || above;
            if (drawnAbove && e.options.modal && e.options.layer != PageLayer::Bar) return false;
        }
    }
    return true;
}

void PageStack::Arrange() {
    std::vector<Entry>& sorted = arranged_;
    DrawingOrder(sorted);
    // The top-most modal page below the bar and the mask gets the backdrop under it.
    int modalIndex = -1, coverIndex = -1;
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
        const PageOptions& o = sorted[static_cast<size_t>(i)].options;
        if (o.layer >= PageLayer::Bar) continue;
        if (o.modal) modalIndex = i;
        if (o.fullScreen) coverIndex = i;
    }
    for (int i = 0; i < static_cast<int>(sorted.size()); ++i) {
        Widget& root = sorted[static_cast<size_t>(i)].page->root();
        if (i == modalIndex) {
            backdrop_->image()->color = sorted[static_cast<size_t>(i)].options.dimmed ? kDim : kClear;
            backdrop_->SetAsLastSibling();
        }
        // A full-screen page hides the pages beneath it; the bar and the mask stay above.
        const bool covered = i < coverIndex && sorted[static_cast<size_t>(i)].options.layer < PageLayer::Bar;
        root.SetActive(!covered);
        // The canvas refuses presses and scripted taps below a modal page.
        root.modal = sorted[static_cast<size_t>(i)].options.modal;
        root.SetAsLastSibling();
    }
    backdrop_->SetActive(modalIndex >= 0);
}

void PageStack::Update(float dt) {
    // A page may close itself or open another from its update; the index walk stays valid (a page
    // that moved down by a close waits for the next frame).
    for (size_t i = 0; i < open_.size(); ++i) open_[i].page->Update(dt);
}

bool PageStack::WarmUp() {
    while (warmed_ < pages_.size() && pages_[warmed_]->built()) ++warmed_;
    if (warmed_ == pages_.size()) return false;
    pages_[warmed_++]->Build();
    return true;
}

bool PageStack::AutoAnswer(const AutoAnswerPolicy& policy) {
    // Its own copy (kept between frames, so no allocation): an answer may open or close pages.
    DrawingOrder(answering_);
    for (auto it = answering_.rbegin(); it != answering_.rend(); ++it) {
        Page* page = it->page;
        if (!IsOpen(*page) || !TakesPointer(*page)) continue;
        if (page->AutoAnswer(policy)) return true;
    }
    return false;
}

}  // namespace fr
