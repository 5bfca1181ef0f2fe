// The speech bubble over the mill. It shows one line at a time: a position
// line about where the finger is, or a three-line system or free talk, and
// decides whether a request is taken and how long a line stays.
//
// A line set by a request stays for 72 frame steps, a line reached by moving
// on for 73 (the step that moves on counts as its first). After a talk's last
// line the bubble is a plain position bubble again until it runs out.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/library.hpp"
#include "runtime/movie_clip.hpp"
#include "runtime/text_field.hpp"
#include "save/my_file_object.hpp"

namespace kelvorn::game {

class GameScene1;
class KaoMC;

class Fukidashi : public MovieClip {
  public:
    static constexpr int DISP_TIME_MAX = 72;
    static constexpr int SERIF_LINE = 3;
    static constexpr int SYS_START_INDEX = 7;
    static constexpr int SYSTEM_SERIF_MAX = 4;
    static constexpr int FREE_START_INDEX = 19;
    static constexpr int FREE_SERIF_MAX = 15;
    static constexpr int SYS_SOZAI = 1;
    static constexpr int SYS_KONERU = 2;
    static constexpr int SYS_ZUKAN = 3;
    static constexpr int SYS_APPLI = 4;
    static constexpr int MODE_POS = 1;
    static constexpr int MODE_SYS = 2;
    static constexpr int MODE_FREE = 3;
    static constexpr int CHARA_MAX = 11;

    Fukidashi(Library& library, const Symbol& symbol);

    // Takes the record, the face and the character count from the scene and
    // loads every character's next free talk.
    void _start(GameScene1& parentMC);

    void dispPosSerif(int charaNum, int serifNum);
    bool setSysSerif(int charaNum, int sysSerifNum);
    bool setFreeTalk(int charaNum);
    // One frame step; the scene calls it after its own hold step.
    void play_loop();
    int checkMode() const;
    void deleteFukidashi();
    void dispSysSerif();
    void dispFreeSerif();

    const std::string& text() const { return hintText_.text(); }

    std::shared_ptr<save::MyFileObject> so;
    KaoMC* kaoMC = nullptr;
    int CHARA_NUM_MAX = CHARA_MAX;
    std::array<int, CHARA_MAX> talkNumArray{};
    int charaNum = -1;
    int serifNum = -1;
    int stat = 0;
    int dispCnt = 0;
    int sysSerifNum = 0;
    int freeSerifNum = 0;
    int serifLineCnt = 0;

  private:
    bool talkRunning() const { return sysSerifNum != 0 || freeSerifNum != 0; }
    void show(int frame, int slot);
    // Moves a running talk to its next line, or ends it after `endSlot`.
    void nextLine(int endSlot, int& talkNum);
    void saveTalkNum(int charaIndex);

    TextField& hintText_;
    std::array<std::string, CHARA_MAX> talkNumKeys_;
};

}  // namespace kelvorn::game
