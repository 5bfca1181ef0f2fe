// Counts every operator new of the test program: linking allocation_counter.cpp
// replaces the global allocation functions, so a test binary that wants the
// count gets a binary of its own.
#pragma once

namespace kelvorn::testing {

long allocationCount();

}  // namespace kelvorn::testing
