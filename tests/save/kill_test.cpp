// kill -9 of a process that flushes as the grinding scene does, at random
// moments, over and over: a fresh opening always finds a readable record
// whose counter is that of the last flush that returned true, or of the
// one being written.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "fake_clock.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "save/record_copies.hpp"
#include "temp_dir.hpp"

namespace kelvorn::save {
namespace {

// What the child tells the parent, in memory shared across the fork; a
// killed child cannot take back what it wrote there.
struct Progress {
    std::atomic<int> playing;            // 1 once the store was open
    std::atomic<std::int32_t> begun;     // counter of the flush under way
    std::atomic<std::int32_t> returned;  // counter of the last flush that returned true
};

[[noreturn]] void playUntilKilled(const std::filesystem::path& directory, Progress& progress) {
    MyFileObject::resetRun();
    platform::DirectoryStorage storage(directory);
    testing::FakeClock clock;
    MyFileObject::useStorage(storage, clock);
    const auto so = MyFileObject::getLocal("kelvorn");
    progress.playing = 1;
    // The record of a player some way in: about three hundred numbers.
    for (int dish = 0; dish < keys::kDishCount; ++dish) {
        so->data[keys::item(dish)] = dish % 3;
        so->data[keys::check(dish)] = dish % 2;
    }
    for (int frame = 0; frame < 1'000'000; ++frame) {
        clock.now += 1000.0 / 24.0;
        for (const auto key : {keys::sozaiNokori, keys::konaRyou, keys::talkPoint}) {
            so->data[std::string(key)] = frame * 0.5;
            progress.begun = so->loaded_iterator() + 1;
            if (so->flush()) progress.returned = so->loaded_iterator();
        }
        MyFileObject::checkpointDue();
    }
    _exit(0);
}

TEST(KillNine, NeverLosesAFlushThatReturnedTrue) {
    testing::TempDir dir;
    auto* progress = static_cast<Progress*>(
        mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(progress, MAP_FAILED);
    std::mt19937 random(20240601);
    // One run in five is killed at any moment from its start, mostly while
    // it opens the store; the others at any moment of the 8 ms after their
    // first saved flush.
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 8000);
    std::bernoulli_distribution killWhilePlaying(0.8);

    constexpr int kRuns = 1000;
    int killedWhileOpening = 0;
    int killedMidFlush = 0;
    int runsThatSaved = 0;
    int lost = 0;
    // The counter found after the last run; the first opening sets up storage.
    const auto openAndRead = [&](int& readStatus) {
        MyFileObject::resetRun();
        platform::DirectoryStorage storage(dir.path());
        testing::FakeClock clock;
        MyFileObject::useStorage(storage, clock);
        const auto so = MyFileObject::getLocal("kelvorn");
        readStatus = so->FILE_STATUS();
        const auto found = counterOf(so->data);
        MyFileObject::resetRun();
        return found;
    };
    int firstStatus = 0;
    std::int32_t previous = openAndRead(firstStatus);
    ASSERT_EQ(firstStatus, READ_INITIALIZE);
    for (int run = 0; run < kRuns; ++run) {
        progress->playing = 0;
        progress->begun = -1;
        progress->returned = -1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) playUntilKilled(dir.path(), *progress);
        if (killWhilePlaying(random)) {
            // Killed while playing means after the run's first saved flush:
            // however slowly a loaded machine lets the child start, the
            // kill then falls among its flushes, not before them.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (progress->returned < 0 && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended by itself crashed or failed to start playing.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run;

        const std::int32_t returned = progress->returned.load();
        const std::int32_t begun = progress->begun.load();
        const std::int32_t last = returned >= 0 ? returned : previous;
        if (progress->playing == 0) ++killedWhileOpening;

        int readStatus = 0;
        const std::int32_t found = openAndRead(readStatus);
        if (found != last && found == begun) ++killedMidFlush;
        const bool acceptable =
            readStatus != READ_FAILURE && (found == last || (found == begun && begun == last + 1));
        if (!acceptable) {
            ++lost;
            ADD_FAILURE() << "run " << run << ": found counter " << found << " (status "
                          << readStatus << "), last flush returned " << last << ", begun " << begun;
        }
        if (found > previous) ++runsThatSaved;
        previous = found;
    }
    munmap(progress, sizeof(Progress));
    std::cout << "kill -9 runs: " << kRuns << ", killed while opening: " << killedWhileOpening
              << ", killed with a flush in progress that reached the disk: " << killedMidFlush
              << ", runs that saved: " << runsThatSaved << ", last counter: " << previous
              << ", records lost: " << lost << "\n";
    EXPECT_EQ(lost, 0);
    // The runs did play: most of them left a newer record than they found.
    EXPECT_GT(runsThatSaved, kRuns / 2);
}

}  // namespace
}  // namespace kelvorn::save
