/*
 * Sends touches to a Stage and checks which object becomes the target and in what order handlers
 * hear of it. The stage looks for the topmost object under the point that may take touches, then
 * passes the event from this target up through its parents to the stage itself. The shared log
 * records listener, target and pointer id, so "front<-high#3" means that front heard pointer 3
 * touching high.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/stage.hpp"
#include "test_support.hpp"

namespace kelvorn {
namespace {

struct TouchFixture : ::testing::Test {
    testing::ManualClock clock;
    // No symbols are needed; the library serves to make art objects from the fixture files.
    Library library = testing::libraryFrom("");
    Stage stage{clock};
    std::vector<std::string> log;

    std::shared_ptr<Container> layer(const std::string& name) {
        auto c = std::make_shared<Container>();
        c->setName(name);
        listen(*c);
        return c;
    }
    std::shared_ptr<ArtObject> square(const std::string& name, double x) {
        auto a = library.newArt("square.svg#body");
        a->setName(name);
        a->x = x;
        listen(*a);
        return a;
    }
    void listen(DisplayObject& o) {
        o.onTouchDown().attach(HandlerKey::of(&o), [this, &o](const TouchEvent& e) {
            log.push_back(o.name() + "<-" + e.target->name() + "#" + std::to_string(e.pointerId));
        });
    }
};

TEST_F(TouchFixture, GoesToTheTopmostEnabledObjectAndBubblesToTheStage) {
    auto back = layer("back");
    auto front = layer("front");
    back->addChild(square("low", 0));
    front->addChild(square("high", 10));
    stage.addChild(back);
    stage.addChild(front);
    stage.setName("stage");
    listen(stage);

    stage.touch(TouchPhase::Down, 3, 20, 20);  // both squares are under the point
    EXPECT_EQ(log, (std::vector<std::string>{"high<-high#3", "front<-high#3", "stage<-high#3"}));

    log.clear();
    front->childByName("high")->mouseEnabled = false;  // passes the touch to what lies below
    stage.touch(TouchPhase::Down, 1, 20, 20);
    // front itself becomes the target, since its disabled child still covers the point; back is
    // not tried although its square lies there too.
    EXPECT_EQ(log, (std::vector<std::string>{"front<-front#1", "stage<-front#1"}));

    log.clear();
    front->mouseEnabled = false;
    stage.touch(TouchPhase::Down, 1, 20, 20);
    EXPECT_EQ(log, (std::vector<std::string>{"low<-low#1", "back<-low#1", "stage<-low#1"}));
}

TEST_F(TouchFixture, InvisibleObjectsAndEmptySpaceDoNotTakeTouches) {
    auto a = square("a", 0);
    stage.addChild(a);
    stage.setName("stage");
    listen(stage);
    a->visible = false;
    stage.touch(TouchPhase::Down, 0, 5, 5);
    a->visible = true;
    a->alpha = 0;  // an invisible touch area still takes touches
    stage.touch(TouchPhase::Down, 0, 5, 5);
    // Outside the square the stage itself is the target.
    stage.touch(TouchPhase::Down, 0, 300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"stage<-stage#0", "a<-a#0", "stage<-a#0",
                                             "stage<-stage#0"}));
}

TEST_F(TouchFixture, ContainerWithoutMouseChildrenIsTheTargetItself) {
    auto button = layer("button");
    button->addChild(square("face", 0));
    // face listens as well but stays out of the log: the search ends at button, and the event
    // rises from there, not down to children.
    button->mouseChildren = false;
    stage.addChild(button);
    stage.touch(TouchPhase::Down, 0, 5, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"button<-button#0"}));
}

TEST_F(TouchFixture, AHandlerMayRemoveItsTargetAndStopPropagation) {
    auto holder = layer("holder");
    auto a = library.newArt("square.svg#body");
    a->setName("a");
    holder->addChild(a);
    stage.addChild(holder);
    a->onTouchDown().attach(HandlerKey::of(a.get()), [&](const TouchEvent& e) {
        holder->removeChild(*a);
        // The parent's reference and the test's are now both gone, and e is still used on the next
        // line. This works only while the stage keeps the target alive for the length of the
        // dispatch.
        a.reset();
        e.stopPropagation();
    });
    stage.touch(TouchPhase::Down, 0, 5, 5);
    // holder listens too, so an empty log shows that the event stopped at a.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(holder->numChildren(), 0u);
}

// Moves, as a rule, are heard by the stage alone: it finds their target
// only when a handler asks, and must still find the same one.
TEST_F(TouchFixture, AMoveHeardOnlyByTheStageStillNamesItsTarget) {
    auto back = layer("back");
    back->addChild(square("low", 0));
    stage.addChild(back);
    stage.setName("stage");
    std::vector<std::string> moves;
    const auto listenToMoves = [&](DisplayObject& o) {
        o.onTouchMove().attach(HandlerKey::of(&o), [&moves, &o](const TouchEvent& e) {
            moves.push_back(o.name() + "<-" + e.target->name());
        });
    };
    listenToMoves(stage);
    stage.touch(TouchPhase::Move, 0, 5, 5);
    stage.touch(TouchPhase::Move, 0, 300, 300);
    EXPECT_EQ(moves, (std::vector<std::string>{"stage<-low", "stage<-stage"}));

    // Once an object listens, moves bubble through it again; once it stops
    // listening (or is gone), the stage hears them alone.
    moves.clear();
    {
        auto front = square("high", 0);
        stage.addChild(front);
        listenToMoves(*front);
        // The count covers one phase across objects and leaves out the stage, which listens here
        // as well.
        EXPECT_EQ(DisplayObject::touchListeners(TouchPhase::Move), 1u);
        stage.touch(TouchPhase::Move, 0, 5, 5);
        front->onTouchMove().detachOwner(front.get());
        // high is still the target but hears nothing itself, hence a "stage<-high" with no
        // "high<-high" before it.
        stage.touch(TouchPhase::Move, 0, 5, 5);
        listenToMoves(*front);
        // front lives until the brace below; its end takes the listener with it, which brings the
        // count to 0.
        stage.removeChild(*front);
    }
    EXPECT_EQ(DisplayObject::touchListeners(TouchPhase::Move), 0u);
    stage.touch(TouchPhase::Move, 0, 5, 5);
    EXPECT_EQ(moves,
              (std::vector<std::string>{"high<-high", "stage<-high", "stage<-high", "stage<-low"}));
}

}  // namespace
}  // namespace kelvorn
