#pragma once
// Pop-ups that must not overlap (a stage unlock, the rating prompt, notices, rewards) wait here and
// open one after another: the next opens once the one shown has closed.
#include <deque>
#include <string>
#include <string_view>

#include "game/frontend/PageStack.hpp"

namespace fr {

class NoticeQueue {
  public:
    explicit NoticeQueue(PageStack& stack) : stack_(stack) {}

    // Queues a registered page; it opens at once when nothing queued is showing.
    void Push(std::string_view page, PageOptions options = {});
    // Once per frame: opens the next page when the current one has closed.
    void Update();
    // Nothing showing and nothing waiting.
    bool idle() const { return current_.empty() && waiting_.empty(); }
    size_t waiting() const { return waiting_.size(); }
    const std::string& current() const { return current_; }

  private:
    struct Notice {
        std::string page;
        PageOptions options;
    };
    void OpenNext();

    PageStack& stack_;
    std::deque<Notice> waiting_;
    std::string current_;
};

}  // namespace fr
