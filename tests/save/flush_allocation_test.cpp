// A flush of the record writes the primary copy without allocating: the
// mill flushes up to three times a frame, and a frame allocates nothing.
// Every operator new of this program is counted.
#include <gtest/gtest.h>

#include "allocation_counter.hpp"
#include "fake_clock.hpp"
#include "platform/storage/memory_storage.hpp"
#include "save/my_file_object.hpp"

namespace kelvorn::save {
namespace {

TEST(FlushAllocations, AFlushOfAChangedNumberAllocatesNothing) {
    testing::FakeClock clock;
    platform::MemoryStorage storage(clock);
    MyFileObject::resetRun();
    MyFileObject::useStorage(storage, clock);
    const auto so = MyFileObject::getLocal("kelvorn");
    for (int i = 0; i < 300; ++i) so->data["item" + std::to_string(i)] = i;
    so->data["konaRyou"] = 0.0;
    ASSERT_TRUE(so->flush());  // the buffers take their size
    ASSERT_TRUE(so->flush());

    const long before = kelvorn::testing::allocationCount();
    for (int i = 0; i < 10; ++i) {
        so->data["konaRyou"] = 0.25 * i;
        ASSERT_TRUE(so->flush());
    }
    EXPECT_EQ(kelvorn::testing::allocationCount() - before, 0);
    MyFileObject::resetRun();
}

}  // namespace
}  // namespace kelvorn::save
