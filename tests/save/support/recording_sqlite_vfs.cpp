/*
 * Puts a layer over SQLite's unix file system that forwards each call and reports successful
 * writes, truncations, syncs and deletions, as well as opens and closes, to the active recorder.
 * Each open file is a LayerFile followed in the same memory by the unix layer's own file; open
 * links the two and the file methods forward through that link. Directory syncs that the unix
 * layer makes internally are worked out from the open flags and the delete argument. Installing
 * the layer makes it the default, so it has to happen before a database is opened.
 */
#include "recording_sqlite_vfs.hpp"

#include <sqlite3.h>

#include <stdexcept>

#include "call_recorder.hpp"

namespace kelvorn::testing::crash {

namespace {

// The unix layer syncs the directory by itself in two places, out of the
// sight of a layer above it, and the recording has to show both:
//  - a main journal, WAL or super-journal opened with SQLITE_OPEN_CREATE
//    gets its directory synced right after the file, at its first xSync
//    (the layer's "dirsync" flag, then cleared);
//  - xDelete syncs the directory after the unlink only when its dirSync
//    argument is set, which the pager does for a journal only under
//    PRAGMA synchronous=EXTRA.
// Nothing else it does syncs a directory.
bool syncsDirectoryAtFirstSync(int flags) {
    constexpr int kJournals =
        SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;
    // A journal opened with SQLITE_OPEN_CREATE gives true. A main database gives false even when
    // created, so its own sync does not make its directory entry durable.
    return (flags & SQLITE_OPEN_CREATE) != 0 && (flags & kJournals) != 0;
}

// Holds what the layer must remember between calls on one open file. The flag starts as
// syncsDirectoryAtFirstSync says and is cleared by the first sync that succeeds.
struct Tracked {
    HandleTarget target;
    bool directorySyncPending;
};

// SQLite allocates szOsFile bytes per file and never constructs them: the
// layer keeps plain pointers there, and its C++ state on the heap.
struct LayerFile {
    // Has to stay the first member: SQLite passes a sqlite3_file pointer, and layer() casts it
    // back to the whole struct.
    sqlite3_file base;
    sqlite3_file* real;  // the unix layer's file, right behind this one
    // Set once the open has succeeded, owned by this file and deleted in close.
    Tracked* tracked;
};
// The unix layer's file starts right after this struct and begins with a pointer, so the size must
// keep it aligned.
static_assert(sizeof(LayerFile) % alignof(void*) == 0);

// Set by installRecordingSqliteVfs before the layer is registered, so the methods below can rely
// on it.
sqlite3_vfs* realVfs = nullptr;

LayerFile* layer(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file);
}
sqlite3_file* real(sqlite3_file* file) {
    return layer(file)->real;
}
const sqlite3_io_methods& realMethods(sqlite3_file* file) {
    return *real(file)->pMethods;
}
// Without an active recorder the call is still carried out and just goes unreported.
void report(const auto& onRecorder) {
    if (auto* recorder = CallRecorder::active()) onRecorder(*recorder);
}

// File methods ----------------------------------------------------------------

int close(sqlite3_file* file) {
    const int result = realMethods(file).xClose(real(file));
    auto* tracked = layer(file)->tracked;
    // The target lives in tracked, so the report comes before the delete. It is made whatever
    // xClose returned, because the handle is finished either way.
    report([&](CallRecorder& recorder) { recorder.closed(tracked->target); });
    delete tracked;
    layer(file)->tracked = nullptr;
    return result;
}

int read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return realMethods(file).xRead(real(file), buffer, amount, offset);
}

int write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    const int result = realMethods(file).xWrite(real(file), buffer, amount, offset);
    // xWrite either writes the full amount or fails, so success means all of it, with no short
    // count to handle. SQLite passes the offset, so no position is tracked here.
    if (result == SQLITE_OK) {
        report([&](CallRecorder& recorder) {
            recorder.wrote(layer(file)->tracked->target, static_cast<std::uint64_t>(offset), buffer,
                           static_cast<std::size_t>(amount));
        });
    }
    return result;
}

int truncate(sqlite3_file* file, sqlite3_int64 size) {
    const int result = realMethods(file).xTruncate(real(file), size);
    if (result == SQLITE_OK) {
        report([&](CallRecorder& recorder) {
            recorder.truncated(layer(file)->tracked->target, static_cast<std::uint64_t>(size));
        });
    }
    return result;
}

int sync(sqlite3_file* file, int flags) {
    const int result = realMethods(file).xSync(real(file), flags);
    // On failure the directory flag stays set, as the unix layer reaches its directory sync only
    // after the file's sync has succeeded.
    if (result != SQLITE_OK) return result;
    auto& tracked = *layer(file)->tracked;
    const bool directoryToo = tracked.directorySyncPending;
    // Cleared even when nobody records. Otherwise a journal first synced before recording began
    // would later report a directory sync that did not take place, and pending creates would pass
    // for durable.
    tracked.directorySyncPending = false;
    report([&](CallRecorder& recorder) {
        // Reported in the order the unix layer works: the file first, then its directory.
        recorder.synced(tracked.target);
        if (directoryToo) recorder.syncedDirectoryOf(tracked.target.path);
    });
    return result;
}

// From here to unfetch the calls are forwarded without a report, results included.
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
    return realMethods(file).xFileSize(real(file), size);
}
int lock(sqlite3_file* file, int level) {
    return realMethods(file).xLock(real(file), level);
}
int unlock(sqlite3_file* file, int level) {
    return realMethods(file).xUnlock(real(file), level);
}
int checkReservedLock(sqlite3_file* file, int* reserved) {
    return realMethods(file).xCheckReservedLock(real(file), reserved);
}
int fileControl(sqlite3_file* file, int operation, void* argument) {
    return realMethods(file).xFileControl(real(file), operation, argument);
}
int sectorSize(sqlite3_file* file) {
    return realMethods(file).xSectorSize(real(file));
}
int deviceCharacteristics(sqlite3_file* file) {
    return realMethods(file).xDeviceCharacteristics(real(file));
}
// The shared memory holds the index of the WAL, which SQLite rebuilds from the WAL itself after a
// crash, so it is left out of the recording.
int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return realMethods(file).xShmMap(real(file), region, size, extend, memory);
}
int shmLock(sqlite3_file* file, int offset, int count, int flags) {
    return realMethods(file).xShmLock(real(file), offset, count, flags);
}
void shmBarrier(sqlite3_file* file) {
    realMethods(file).xShmBarrier(real(file));
}
int shmUnmap(sqlite3_file* file, int deleteFlag) {
    return realMethods(file).xShmUnmap(real(file), deleteFlag);
}
// Mapped pages serve reads. SQLite changes the file through xWrite, so write still sees those
// changes.
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer) {
    return realMethods(file).xFetch(real(file), offset, amount, pointer);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer) {
    return realMethods(file).xUnfetch(real(file), offset, pointer);
}

// Entries are matched by position. Version 3 tells SQLite that the shared memory methods and fetch
// and unfetch are present.
const sqlite3_io_methods kFileMethods = {
    3,
    close,
    read,
    write,
    truncate,
    sync,
    fileSize,
    lock,
    unlock,
    checkReservedLock,
    fileControl,
    sectorSize,
    deviceCharacteristics,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

// File system methods ---------------------------------------------------------

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* opened = layer(file);
    // SQLite calls xClose on a file whose methods are set, even after a failed open. They stay
    // null until tracked exists, as close depends on it.
    opened->base.pMethods = nullptr;
    opened->real =
        reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(LayerFile));
    opened->tracked = nullptr;
    const int result = realVfs->xOpen(realVfs, name, opened->real, flags, outFlags);
    if (result != SQLITE_OK) {
        // SQLite closes only files whose methods are set: this one is ours to close.
        if (opened->real->pMethods != nullptr) opened->real->pMethods->xClose(opened->real);
        return result;
    }
    opened->tracked =
        new Tracked{HandleTarget(name == nullptr ? "" : name), syncsDirectoryAtFirstSync(flags)};
    opened->base.pMethods = &kFileMethods;
    if (name != nullptr) {
        report([&](CallRecorder& recorder) {
            // The last argument is false because SQLite's open flags have no counterpart to
            // O_TRUNC; it shortens files through xTruncate.
            recorder.opened(opened->tracked->target, flags, (flags & SQLITE_OPEN_CREATE) != 0,
                            false);
            // The unix layer unlinks such a file as soon as it is open.
            if ((flags & SQLITE_OPEN_DELETEONCLOSE) != 0) recorder.unlinked(name);
        });
    }
    return result;
}

int remove(sqlite3_vfs*, const char* name, int syncDirectory) {
    const int result = realVfs->xDelete(realVfs, name, syncDirectory);
    // Deleting a file that does not exist returns an error code of its own, so no unlink is
    // recorded for it.
    if (result == SQLITE_OK) {
        report([&](CallRecorder& recorder) {
            recorder.unlinked(name);
            // The sync has to follow the unlink in the recording, since a barrier covers just the
            // calls before it. Without the bit the unlink stays pending until a later directory
            // sync.
            if ((syncDirectory & 1) != 0) recorder.syncedDirectoryOf(name);
        });
    }
    return result;
}

// The remaining methods forward with realVfs in place of their first argument, since the unix
// layer expects its own structure there.
int access(sqlite3_vfs*, const char* name, int flags, int* result) {
    return realVfs->xAccess(realVfs, name, flags, result);
}
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return realVfs->xFullPathname(realVfs, name, size, out);
}
void* dlOpen(sqlite3_vfs*, const char* name) {
    return realVfs->xDlOpen(realVfs, name);
}
void dlError(sqlite3_vfs*, int size, char* message) {
    realVfs->xDlError(realVfs, size, message);
}
// Declares a function that returns a pointer to a function, the form xDlSym has in sqlite3_vfs.
void (*dlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return realVfs->xDlSym(realVfs, library, symbol);
}
void dlClose(sqlite3_vfs*, void* library) {
    realVfs->xDlClose(realVfs, library);
}
int randomness(sqlite3_vfs*, int size, char* out) {
    return realVfs->xRandomness(realVfs, size, out);
}
int sleep(sqlite3_vfs*, int microseconds) {
    return realVfs->xSleep(realVfs, microseconds);
}
int currentTime(sqlite3_vfs*, double* now) {
    return realVfs->xCurrentTime(realVfs, now);
}
int lastError(sqlite3_vfs*, int size, char* message) {
    return realVfs->xGetLastError(realVfs, size, message);
}
int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
    return realVfs->xCurrentTimeInt64(realVfs, now);
}
int setSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
    return realVfs->xSetSystemCall(realVfs, name, call);
}
sqlite3_syscall_ptr getSystemCall(sqlite3_vfs*, const char* name) {
    return realVfs->xGetSystemCall(realVfs, name);
}
const char* nextSystemCall(sqlite3_vfs*, const char* name) {
    return realVfs->xNextSystemCall(realVfs, name);
}

// SQLite keeps the pointer it is given and links its list of file systems through the structure,
// so this needs static lifetime.
sqlite3_vfs layerVfs;

}  // namespace

void installRecordingSqliteVfs() {
    // The static runs the block once, even with several threads; if it throws, the next call tries
    // again.
    static const bool installed = [] {
        // Looked up by name rather than as the default, so that the layer cannot end up wrapping
        // another default file system.
        realVfs = sqlite3_vfs_find("unix");
        // Version 3 brought the system call methods and version 2 currentTimeInt64; the layer
        // forwards both without checking for null.
        if (realVfs == nullptr || realVfs->iVersion < 3) {
            throw std::runtime_error("SQLite's unix file system is not there");
        }
        // The file size asked of SQLite covers both structures: with three 8-byte pointers here
        // and, say, 120 bytes for the unix layer, 144 in all. The two null pointers are the list
        // link, which SQLite fills in, and the unused application data.
        layerVfs = sqlite3_vfs{3,
                               static_cast<int>(sizeof(LayerFile)) + realVfs->szOsFile,
                               realVfs->mxPathname,
                               nullptr,
                               "kelvorn-recording",
                               nullptr,
                               open,
                               remove,
                               access,
                               fullPathname,
                               dlOpen,
                               dlError,
                               dlSym,
                               dlClose,
                               randomness,
                               sleep,
                               currentTime,
                               lastError,
                               currentTimeInt64,
                               setSystemCall,
                               getSystemCall,
                               nextSystemCall};
        // The 1 makes this the default, so databases opened without naming a file system go
        // through it.
        if (sqlite3_vfs_register(&layerVfs, 1) != SQLITE_OK) {
            throw std::runtime_error("the recording file system could not be registered");
        }
        return true;
    }();
    (void)installed;
}

}  // namespace kelvorn::testing::crash
