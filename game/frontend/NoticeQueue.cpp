#include "game/frontend/NoticeQueue.hpp"

namespace fr {

void NoticeQueue::Push(std::string_view page, PageOptions options) {
    waiting_.push_back({std::string(page), options});
    Update();
}

void NoticeQueue::Update() {
    if (!current_.empty() && stack_.IsOpen(current_)) return;
    current_.clear();
    OpenNext();
}

void NoticeQueue::OpenNext() {
    while (!waiting_.empty() && current_.empty()) {
        Notice next = std::move(waiting_.front());
        waiting_.pop_front();
        // A page nobody registered is skipped (the stack logs it); the queue goes on.
        if (stack_.Open(next.page, next.options)) current_ = next.page;
    }
}

}  // namespace fr
