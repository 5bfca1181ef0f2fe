// A steady grinding frame allocates nothing: every operator new is counted.
// The stocks are empty, so no frame writes the save record; what a flush
// costs belongs to the store.
#include "allocation_counter.hpp"
#include "grind_fixture.hpp"

namespace kelvorn::game {
namespace {

class SteadyGrinding : public testing::GrindFixture {};

TEST_F(SteadyGrinding, CirclingWithAnEmptyStockAllocatesNothingOnceTheLinesHaveBeenSaid) {
    enter([](save::Record& r) {
        r[std::string(save::keys::game1StartUpFlg)] = 1;
        r[std::string(save::keys::sozaiNokori)] = 0.0;
    });
    gripAndCircle(10, 400);  // past the no-ingredient talk and the speed read-out's change
    ASSERT_EQ(scene().speedLevel(), 2);
    sounds();
    log();
    const long before = kelvorn::testing::allocationCount();
    circle(10, 48);
    EXPECT_EQ(kelvorn::testing::allocationCount() - before, 0);
}

}  // namespace
}  // namespace kelvorn::game
