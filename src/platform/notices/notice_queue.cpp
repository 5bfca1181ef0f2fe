/*
 * Takes each notice off the queue before running it, so a nested deliver() cannot run it twice.
 */
#include "platform/notices/notice_queue.hpp"

namespace kelvorn::platform {

void NoticeQueue::deliver() {
    // The empty check ends the count early if a notice's own deliver() drained the queue.
    for (std::size_t n = notices_.size(); n > 0 && !notices_.empty(); --n) {
        auto notice = std::move(notices_.front());
        notices_.pop_front();
        notice();
    }
}

}  // namespace kelvorn::platform
