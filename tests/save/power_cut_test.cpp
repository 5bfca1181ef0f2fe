// Power cuts at every step of flushes, checkpoints, an opening and its
// repairs: the record found afterwards is never older than the last
// checkpoint that completed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "device_model.hpp"
#include "fake_clock.hpp"
#include "save/keys.hpp"
#include "save/my_file_object.hpp"
#include "save/record_copies.hpp"

namespace kelvorn::save {
namespace {

using testing::DeviceModel;

constexpr double kFrameMs = 1000.0 / 24.0;

// Plays like the grinding scene: three flushes a frame, the per-frame
// checkpoint call, a pause, then the app is killed and launched again.
// Returns the counter of the last checkpoint that completed.
std::int32_t play(DeviceModel& device, testing::FakeClock& clock) {
    std::int32_t durable = 0;
    const auto frames = [&](const std::shared_ptr<MyFileObject>& so, int count, int pauseAt) {
        for (int frame = 0; frame < count; ++frame) {
            clock.now += kFrameMs;
            for (const auto key : {keys::sozaiNokori, keys::konaRyou, keys::talkPoint}) {
                so->data[std::string(key)] = clock.now;
                so->flush();
            }
            MyFileObject::checkpointDue();
            if (frame == pauseAt) MyFileObject::checkpointAll();
            durable = std::max(durable, so->durableIterator());
        }
    };
    for (int launch = 0; launch < 2; ++launch) {
        MyFileObject::resetRun();
        MyFileObject::useStorage(device, clock);
        const auto so = MyFileObject::getLocal("kelvorn");
        frames(so, 30, launch == 0 ? 20 : -1);
    }
    MyFileObject::resetRun();
    return durable;
}

TEST(PowerCut, NoCutLosesARecordOlderThanTheLastCheckpoint) {
    long totalSteps = 0;
    {
        DeviceModel device;
        testing::FakeClock clock;
        play(device, clock);
        totalSteps = device.steps();
    }
    ASSERT_GT(totalSteps, 100);

    constexpr int kSeeds = 4;
    int cuts = 0;
    int lost = 0;
    int unreadable = 0;
    int fellBackToSecondary = 0;
    for (int seed = 0; seed < kSeeds; ++seed) {
        for (long cut = 0; cut <= totalSteps; ++cut) {
            DeviceModel device;
            device.cutAt(cut);
            testing::FakeClock clock;
            const auto durable = play(device, clock);

            std::mt19937 random(static_cast<unsigned>(seed * 100003 + cut));
            const auto after = device.reboot(random);
            MyFileObject::useStorage(*after, clock);
            const auto so = MyFileObject::getLocal("kelvorn");
            ++cuts;
            const auto found = counterOf(so->data);
            if (so->FILE_STATUS() == READ_FAILURE) ++unreadable;
            if (so->FILE_STATUS() == READ_SECO_ONLY) ++fellBackToSecondary;
            if (found < durable) {
                ++lost;
                ADD_FAILURE() << "cut at step " << cut << " (seed " << seed << "): found " << found
                              << ", last checkpoint " << durable;
            }
            MyFileObject::resetRun();
        }
    }
    std::cout << "power cuts: " << cuts << " (" << totalSteps + 1 << " cut points x " << kSeeds
              << " outcomes), primary lost and secondary used: " << fellBackToSecondary
              << ", unreadable: " << unreadable
              << ", records older than the last checkpoint: " << lost << "\n";
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace kelvorn::save
