#include "platform/notices/notice_queue.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvorn::platform {
namespace {

// A notice that answers with another (an error handler that retries) must
// not keep one frame's delivery going for ever.
TEST(NoticeQueue, NoticesPostedWhileDeliveringWaitForTheNextDelivery) {
    NoticeQueue notices;
    std::string ran;
    notices.post([&] {
        ran += "a";
        notices.post([&] { ran += "c"; });
    });
    notices.post([&] { ran += "b"; });
    notices.deliver();
    EXPECT_EQ(ran, "ab");
    EXPECT_FALSE(notices.empty());
    notices.deliver();
    EXPECT_EQ(ran, "abc");
    EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace kelvorn::platform
