// The speech bubble: how long lines stay, how talks step on, what it
// refuses, and the face that goes with each line.
#include "grind_fixture.hpp"

namespace kelvorn::game {
namespace {

using testing::GrindFixture;
namespace keys = save::keys;

// Lines are told apart by slot number. In these tests position lines use slots 0 to 6, system talk
// n starts at 7 + 3 * (n - 1) and free talk n at 19 + 3 * (n - 1), with three slots to a talk.
class Bubble : public GrindFixture {
  protected:
    void SetUp() override { enter(); }

    // After each of `n` frames: the slot shown (-1 hidden) and the mode.
    struct Seen {
        std::vector<int> slot, mode;
    };
    // Each sample is taken after its frame has run, so index 0 is the state after the first frame
    // and index 72 the state after the seventy-third.
    Seen watch(int n) {
        Seen seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            seen.slot.push_back(bubble().stat == 0 ? -1 : slotShown());
            seen.mode.push_back(bubble().checkMode());
        }
        return seen;
    }
    // Finds the slot by comparing texts, so it works for character 1 only, and two slots with the
    // same text would both give the lower number. -2 means that the text belongs to none of its
    // slots.
    int slotShown() {
        for (int slot = 0; slot < KelvornPro::SERIF_NUM_MAX; ++slot)
            if (KelvornPro::getCharaSerif(1, slot) == bubble().text()) return slot;
        return -2;
    }
    // The frames from which each value of `v` first shows, as value@frame.
    static std::vector<std::string> changes(const std::vector<int>& v) {
        // Shortens a long run to its changes: 10, 10, 11 becomes 10@0 and 11@2.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (i == 0 || v[i] != v[i - 1])
                out.push_back(std::to_string(v[i]) + "@" + std::to_string(i));
        return out;
    }
    std::string expression() {
        return scene().kelvorn().kaoMC().require<MovieClip>("_in").currentLabel();
    }
};

TEST_F(Bubble, IsHiddenOnEntryAndStaysHiddenWhileNobodyGrinds) {
    EXPECT_FALSE(bubble().shownOnScreen());
    EXPECT_EQ(bubble().checkMode(), 0);
    frames(24 * 20);
    EXPECT_FALSE(bubble().shownOnScreen());
}

// Asking again for the line on show must not restart its time, or it would never go away. It runs
// out on every seventy-third frame, and the next request brings it back.
TEST_F(Bubble, APositionLineAskedForEveryFrameShowsSeventyTwoFramesOfEverySeventyThree) {
    std::vector<int> hiddenAt;
    for (int i = 0; i < 73 * 3; ++i) {
        bubble().dispPosSerif(1, 5);
        frames(1);
        if (bubble().stat == 0) hiddenAt.push_back(i);
    }
    EXPECT_EQ(hiddenAt, (std::vector<int>{72, 145, 218}));
}

// The mode falls from 2 to 1 at frame 218, when the talk is over, but its third line stays up for
// another 73 frames until 291. In that stretch the bubble is visible and yet free to take a new
// line.
TEST_F(Bubble, ATalksLinesShowFromFramesZeroSeventyTwoAndOneFortyFiveThenItLingers) {
    ASSERT_TRUE(bubble().setSysSerif(1, Fukidashi::SYS_KONERU));
    const Seen seen = watch(300);
    EXPECT_EQ(changes(seen.slot), (std::vector<std::string>{"10@0", "11@72", "12@145", "-1@291"}));
    EXPECT_EQ(changes(seen.mode), (std::vector<std::string>{"2@0", "1@218", "0@291"}));
}

TEST_F(Bubble, AFreeTalkStepsTheSameWayThroughItsThreeSlots) {
    ASSERT_TRUE(bubble().setFreeTalk(1));
    const Seen seen = watch(300);
    EXPECT_EQ(changes(seen.slot), (std::vector<std::string>{"19@0", "20@72", "21@145", "-1@291"}));
    EXPECT_EQ(changes(seen.mode), (std::vector<std::string>{"3@0", "1@218", "0@291"}));
}

TEST_F(Bubble, RequestsWhileATalkRunsAreRefusedAndTheTalkGoesOn) {
    // Talks 0 and 5 lie outside the four system talks, and 0 and 12 outside the eleven characters.
    // The mode is still 0 afterwards, so a refused request leaves nothing behind.
    EXPECT_FALSE(bubble().setSysSerif(1, 0));
    EXPECT_FALSE(bubble().setSysSerif(1, 5));
    EXPECT_FALSE(bubble().setFreeTalk(0));
    EXPECT_FALSE(bubble().setFreeTalk(12));
    EXPECT_EQ(bubble().checkMode(), 0);

    for (const bool freeFirst : {false, true}) {
        // Ends the talk of the round before, which would otherwise refuse this round's first
        // request.
        bubble().deleteFukidashi();
        ASSERT_TRUE(freeFirst ? bubble().setFreeTalk(1) : bubble().setSysSerif(1, 1));
        const std::string line = bubble().text();
        EXPECT_FALSE(bubble().setSysSerif(1, 2));
        EXPECT_FALSE(bubble().setFreeTalk(1));
        bubble().dispPosSerif(1, 3);
        EXPECT_EQ(bubble().text(), line);
        EXPECT_EQ(bubble().checkMode(), freeFirst ? Fukidashi::MODE_FREE : Fukidashi::MODE_SYS);
    }
}

TEST_F(Bubble, AfterATalkEndsItsLastLineGivesWayToAPositionLineOrANewTalk) {
    ASSERT_TRUE(bubble().setSysSerif(1, 3));
    // Frame index 218 is the 219th frame, the first on which the talk is over while its last line
    // is still showing.
    frames(219);
    ASSERT_EQ(bubble().checkMode(), Fukidashi::MODE_POS);
    bubble().dispPosSerif(1, 2);
    EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(1, 2));
    EXPECT_TRUE(bubble().setSysSerif(1, 4));
    EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(1, 16));
}

TEST_F(Bubble, ClearingEndsATalkAndTheSamePositionLineShowsAgain) {
    bubble().dispPosSerif(1, 4);
    bubble().dispPosSerif(1, 4);
    EXPECT_EQ(bubble().serifNum, 4);
    bubble().deleteFukidashi();
    EXPECT_FALSE(bubble().visible);
    EXPECT_EQ(bubble().serifNum, -1);
    bubble().dispPosSerif(1, 4);
    EXPECT_TRUE(bubble().visible);
    ASSERT_TRUE(bubble().setFreeTalk(1));
    bubble().deleteFukidashi();
    EXPECT_EQ(bubble().checkMode(), 0);
    EXPECT_TRUE(bubble().setSysSerif(1, 1));
}

TEST_F(Bubble, EachLineShowsItsFaceAndTheMouthTalksUntilTheLineRunsOut) {
    // Indexed by face number, which starts at 1, so the first entry is only a filler.
    const char* labels[] = {"", "ふつう", "わらい", "おどろき", "いかり", "ぜつぼう"};
    for (int slot = 0; slot <= 6; ++slot) {
        // Clearing first gives each slot a new line, whose face must be set at once, before a
        // frame has run.
        bubble().deleteFukidashi();
        bubble().dispPosSerif(1, slot);
        EXPECT_EQ(expression(), labels[KelvornPro::getHyoujouNum(1, slot)]) << slot;
    }
    // The mouth is a clip inside the face: frame 1 is closed and later frames are talking. It is
    // looked up on each call because the face around it changes with the line.
    auto mouth = [&] {
        return scene()
            .kelvorn()
            .kaoMC()
            .require<Container>("_in")
            .require<MovieClip>("_in")
            .currentFrame();
    };
    EXPECT_GE(mouth(), 2);
    frames(73);
    EXPECT_EQ(bubble().stat, 0);
    EXPECT_EQ(mouth(), 1);
}

// The stored number is the turn to tell next: 7 starts at slot 19 + 3 * 6 = 37 and stores 8, and
// 15 starts at 61 and wraps to 1. Both 0 and 20 lie outside 1 to 15 and are taken as turn 1. Index
// 3 is character 4.
TEST_F(Bubble, FreeTalksComeInTurnAndTheTurnIsSavedAfterFifteen) {
    const struct {
        int stored, firstSlot, next;
    } cases[] = {{0, 19, 2}, {7, 37, 8}, {15, 61, 1}, {20, 19, 2}};
    for (const auto& c : cases) {
        enter([&](save::Record& r) { r[keys::talkNum(3)] = c.stored; });
        ASSERT_TRUE(bubble().setFreeTalk(4)) << c.stored;
        EXPECT_EQ(bubble().serifLineCnt, c.firstSlot) << c.stored;
        EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(4, c.firstSlot));
        EXPECT_EQ(recordInt(keys::talkNum(3)), c.next) << c.stored;
        EXPECT_EQ(bubble().talkNumArray[3], c.next);
    }
}

// The sixteenth talk is turn 1 again. The next turn is stored when a talk starts, so clearing the
// bubble halfway still moves on to the next one.
TEST_F(Bubble, ACharacterTellsItsFifteenFreeTalksInTurnThenStartsAgain) {
    for (int talk = 1; talk <= Fukidashi::FREE_SERIF_MAX + 1; ++talk) {
        const int turn = (talk - 1) % Fukidashi::FREE_SERIF_MAX + 1;
        const int next = turn % Fukidashi::FREE_SERIF_MAX + 1;
        ASSERT_TRUE(bubble().setFreeTalk(2)) << "talk " << talk;
        EXPECT_EQ(bubble().freeSerifNum, turn) << "talk " << talk;
        EXPECT_EQ(bubble().text(), KelvornPro::getCharaSerif(2, 19 + 3 * (turn - 1)))
            << "talk " << talk;
        EXPECT_EQ(recordInt(keys::talkNum(1)), next) << "talk " << talk;
        bubble().deleteFukidashi();
    }
}

}  // namespace
}  // namespace kelvorn::game
