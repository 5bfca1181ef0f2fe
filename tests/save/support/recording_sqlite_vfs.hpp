// SQLite's own file system calls, reported to the recording call recorder.
//
// A layer over SQLite's "unix" file system, made the default one, passes
// every call on and reports opens, writes, truncations, syncs, closes and
// deletions that succeeded. It must be in place before the first database
// opens: a handle opened through the plain layer would go unseen.
#pragma once

namespace kelvorn::testing::crash {

// Idempotent.
void installRecordingSqliteVfs();

}  // namespace kelvorn::testing::crash
