/*
 * Checks how HandlerList treats a handler's identity and changes made while it is dispatching.
 * Handlers are keyed either by an object with a method or by the address of a local variable, and
 * they write to a log or counter that shows which ran and in what order. A second dispatch then
 * shows what the changes made during the first one left behind.
 */
#include "runtime/handler_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvorn {
namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void onFrame() { log->push_back(name); }
    void other() { log->push_back(name + "/other"); }
};

// The second attach of the same pair adds nothing, so the log holds "a" once. Detaching one method
// leaves the object's other one attached.
TEST(HandlerList, AttachingTheSameHandlerTwiceKeepsOne) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    HandlerList<> list;
    list.attach(&a, &Listener::onFrame);
    list.attach(&a, &Listener::onFrame);
    list.attach(&a, &Listener::other);  // another method is another handler
    list.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a/other"}));
    list.detach(&a, &Listener::onFrame);
    EXPECT_TRUE(list.has(&a, &Listener::other));
    EXPECT_FALSE(list.has(&a, &Listener::onFrame));
}

TEST(HandlerList, DetachAndAttachDuringDispatchAreSafe) {
    std::vector<std::string> log;
    HandlerList<> list;
    Listener late{&log, "late"};
    int first = 0, second = 0, third = 0;
    list.attach(HandlerKey::of(&first), [&] {
        log.push_back("first");
        list.detach(HandlerKey::of(&second));    // a later handler: must not run now
        list.detach(HandlerKey::of(&first));     // itself
        list.attach(&late, &Listener::onFrame);  // runs from the next dispatch
    });
    list.attach(HandlerKey::of(&second), [&] { log.push_back("second"); });
    list.attach(HandlerKey::of(&third), [&] { log.push_back("third"); });
    list.dispatch();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    list.dispatch();
    // The late handler was attached last, so it runs after the third.
    EXPECT_EQ(log, (std::vector<std::string>{"third", "late"}));
    EXPECT_EQ(list.size(), 2u);
}

// The first dispatch runs only the outer handler, as its replacement waits for the next one. The
// second runs the replacement once although it was attached twice, hence one call.
TEST(HandlerList, ReattachingADetachedHandlerDuringDispatchKeepsOneCopy) {
    int calls = 0;
    HandlerList<> list;
    const int owner = 0;
    std::function<void()> again = [&] { ++calls; };
    list.attach(HandlerKey::of(&owner), [&] {
        list.detach(HandlerKey::of(&owner));
        list.attach(HandlerKey::of(&owner), again);
        list.attach(HandlerKey::of(&owner), again);
    });
    list.dispatch();
    list.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace kelvorn
