/*
 * Loads a whole SQLite database into a map on opening, answers reads and edits from that map, and
 * writes back what changed when flushed. open() drives the start: openDatabase(), load(), then
 * prepare() for a writable store, with one more try after a damaged file is moved away. Edits
 * leave marks in changed_, cleared_ and checksumChanged_, which flush() carries out in one
 * transaction through writeChanges(). flush() drops the marks only after the commit, so a flush
 * that failed or met a lock can be repeated with nothing lost.
 */
#include "platform/storage/sqlite_local_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "runtime/debug_log.hpp"

namespace kelvorn::platform {

namespace {

// Extended result codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xFF gives 11, SQLITE_CORRUPT.
bool damaged(int result) {
    const int primary = result & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A lock can go away by itself, so callers turn these codes into Pending and others into Failed.
bool busy(int result) {
    const int primary = result & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite creates its files with the process's umask (0644 as a rule) and
// gives its journals the database file's mode: creating the file first,
// for the owner alone, keeps the whole store private like the other files
// of the app's storage.
void makePrivate(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // SQLite's own open reports what is wrong
    struct stat status {};
    // The mode given to open() counts only for a file it creates, so an existing one is tightened
    // here: 0644 & 0700 leaves 0600.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 077) != 0) {
        ::fchmod(fd, status.st_mode & 0700);
    }
    ::close(fd);
}

sqlite3* openDatabase(const std::filesystem::path& file, SqliteLocalStore::Access access) {
    if (access == SqliteLocalStore::Access::ReadWrite) makePrivate(file);
    const int flags = access == SqliteLocalStore::Access::ReadOnly
                          ? SQLITE_OPEN_READONLY
                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3* database = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves out the connection's own mutex, so two threads must not use one
    // store at the same time.
    if (sqlite3_open_v2(file.c_str(), &database, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(database);
        return nullptr;
    }
    // Never block the game thread on a lock held elsewhere: report Pending.
    sqlite3_busy_timeout(database, 0);
    return database;
}

// The side files move with the database, because a journal left behind could be applied to the new
// database of the same name. For example, x-wal becomes x-wal.damaged. A failed rename is ignored
// here; the second attempt in open() then meets the old file again and gives up.
void setAside(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        auto from = file;
        from += suffix;
        auto to = from;
        to += ".damaged";
        if (std::filesystem::exists(from, ignored)) std::filesystem::rename(from, to, ignored);
    }
}

}  // namespace

SqliteLocalStore::SqliteLocalStore(Token, sqlite3* database, Access access)
    : database_(database), access_(access) {}

SqliteLocalStore::~SqliteLocalStore() {
    // The statement goes first: sqlite3_close() refuses with SQLITE_BUSY while one is outstanding.
    // Changes not yet flushed are lost here.
    sqlite3_finalize(upsert_);
    sqlite3_close(database_);
}

std::shared_ptr<SqliteLocalStore> SqliteLocalStore::open(const std::filesystem::path& file,
                                                         Access access) {
    // The second round runs only for a writable store whose first round reported damage, after
    // setAside() has made room for a new file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* database = openDatabase(file, access);
        if (database == nullptr) return nullptr;
        auto store = std::make_shared<SqliteLocalStore>(Token{}, database, access);
        int result = store->load();
        if (result == SQLITE_OK && access == Access::ReadWrite) result = store->prepare();
        if (result == SQLITE_OK) return store;
        // Dropping the only reference closes the connection, which has to happen before setAside()
        // renames the files under it.
        store.reset();
        if (!damaged(result) || access == Access::ReadOnly || attempt > 0) {
            kelvorn::debugLog("local store " + file.filename().string() +
                              " cannot be opened: " + sqlite3_errstr(result));
            return nullptr;
        }
        kelvorn::debugLog("local store " + file.filename().string() +
                          " is damaged; set aside and started empty");
        setAside(file);
    }
    return nullptr;
}

// SQLite does not read the file's content on opening, so a file that is no database is first
// noticed by the statements here, and the code returned lets open() decide whether to set it
// aside.
int SqliteLocalStore::load() {
    if (access_ == Access::ReadWrite) {
        // EXTRA, not FULL: a commit ends by deleting the journal, and only
        // EXTRA syncs the directory after that. Under FULL a power cut can
        // bring the deleted journal back, and the next opening rolls the
        // committed transaction back with it.
        const int result = sqlite3_exec(database_,
                                        "PRAGMA synchronous=EXTRA;"
                                        "CREATE TABLE IF NOT EXISTS entries ("
                                        " key TEXT PRIMARY KEY NOT NULL,"
                                        " value BLOB NOT NULL) WITHOUT ROWID;"
                                        "CREATE TABLE IF NOT EXISTS checksum ("
                                        " id INTEGER PRIMARY KEY CHECK (id = 0),"
                                        " value INTEGER NOT NULL);",
                                        nullptr, nullptr, nullptr);
        if (result != SQLITE_OK) return result;
    }
    if (const int result = loadChecksum(); result != SQLITE_OK) return result;
    sqlite3_stmt* select = nullptr;
    int result =
        sqlite3_prepare_v2(database_, "SELECT key, value FROM entries", -1, &select, nullptr);
    // A failed prepare leaves select null, so returning early leaves nothing to finalize.
    if (result != SQLITE_OK) {
        // A read-only look at a database without the table: an empty store.
        const bool noTable = access_ == Access::ReadOnly && (result & 0xFF) == SQLITE_ERROR;
        return noTable ? SQLITE_OK : result;
    }
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        // The byte count is asked for after the pointer, so that it matches the form just fetched.
        // Using it instead of a terminator keeps keys with zero bytes inside whole.
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        const auto keySize = static_cast<std::size_t>(sqlite3_column_bytes(select, 0));
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select, 1));
        const auto blobSize = static_cast<std::size_t>(sqlite3_column_bytes(select, 1));
        std::string name(key == nullptr ? "" : key, keySize);
        // SQLite gives a null pointer for a blob of length zero, which becomes an empty value.
        Bytes value(blob, blob + (blob == nullptr ? 0 : blobSize));
        storedSize_ += name.size() + value.size();
        entries_.insert_or_assign(std::move(name), std::move(value));
    }
    sqlite3_finalize(select);
    // The loop also ends on an error, such as a corrupt page halfway through; that code must reach
    // open() rather than pass for a short but complete store.
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

int SqliteLocalStore::loadChecksum() {
    sqlite3_stmt* select = nullptr;
    int result = sqlite3_prepare_v2(database_, "SELECT value FROM checksum WHERE id = 0", -1,
                                    &select, nullptr);
    if (result != SQLITE_OK) {
        // A read-only look at a store from before checksums: it has none.
        const bool noTable = access_ == Access::ReadOnly && (result & 0xFF) == SQLITE_ERROR;
        return noTable ? SQLITE_OK : result;
    }
    result = sqlite3_step(select);
    if (result == SQLITE_ROW) {
        checksum_ = static_cast<std::uint64_t>(sqlite3_column_int64(select, 0));
        // The table holds at most the row with id 0, so this step moves on to SQLITE_DONE. Without
        // a row the first step already gave that, and checksum_ stays empty.
        result = sqlite3_step(select);
    }
    sqlite3_finalize(select);
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

// Compiling the statement needs the entries table, so this must follow load(), which creates it.
int SqliteLocalStore::prepare() {
    return sqlite3_prepare_v2(database_,
                              "INSERT OR REPLACE INTO entries (key, value) VALUES (?, ?)", -1,
                              &upsert_, nullptr);
}

std::vector<std::string> SqliteLocalStore::keys() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) names.push_back(entry.first);
    return names;
}

std::optional<Bytes> SqliteLocalStore::get(const std::string& key) const {
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    return found->second;
}

// Replacing a 3-byte value of key "ab" by one of 5 bytes takes 5 off storedSize_ and adds 7. An
// equal value leaves no mark, but a new key is marked even when its value is empty.
void SqliteLocalStore::set(const std::string& key, const Bytes& value) {
    const auto [position, inserted] = entries_.try_emplace(key);
    if (!inserted) {
        if (position->second == value) return;
        storedSize_ -= key.size() + position->second.size();
    }
    position->second = value;
    storedSize_ += key.size() + value.size();
    changed_.insert(key);
}

std::optional<std::uint64_t> SqliteLocalStore::checksum() const {
    return checksum_;
}

void SqliteLocalStore::setChecksum(std::uint64_t checksum) {
    if (checksum_ == checksum) return;
    checksum_ = checksum;
    checksumChanged_ = true;
}

void SqliteLocalStore::clear() {
    // Earlier marks can go, since cleared_ makes the next flush delete both tables before writing
    // what is set after this call.
    checksum_.reset();
    checksumChanged_ = false;
    entries_.clear();
    changed_.clear();
    cleared_ = true;
    storedSize_ = 0;
}

std::uint64_t SqliteLocalStore::storedSize() const {
    return storedSize_;
}

FlushOutcome SqliteLocalStore::flush() {
    if (!cleared_ && changed_.empty() && !checksumChanged_) return FlushOutcome::WrittenNow;
    if (access_ == Access::ReadOnly) return FlushOutcome::Failed;
    // IMMEDIATE takes the write lock at once, so a lock held elsewhere shows up before any change
    // is made.
    const int begun = sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (begun != SQLITE_OK) return busy(begun) ? FlushOutcome::Pending : FlushOutcome::Failed;
    const auto outcome = writeChanges();
    if (outcome != FlushOutcome::WrittenNow) {
        // A COMMIT that finds the database busy leaves the transaction open, and the next BEGIN
        // would then fail. Where SQLite has already rolled back by itself, this only returns an
        // error that nobody reads.
        sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
    }
    changed_.clear();
    cleared_ = false;
    checksumChanged_ = false;
    return FlushOutcome::WrittenNow;
}

FlushOutcome SqliteLocalStore::writeChanges() {
    // Deleting comes first; after the inserts it would wipe out the entries set since clear().
    if (cleared_ && sqlite3_exec(database_, "DELETE FROM entries; DELETE FROM checksum", nullptr,
                                 nullptr, nullptr) != SQLITE_OK) {
        return FlushOutcome::Failed;
    }
    if (checksumChanged_ && checksum_) {
        // SQLite integers are signed, so a checksum of 2^64 - 1 is stored as -1, and
        // loadChecksum() casts it back.
        const auto statement = "INSERT OR REPLACE INTO checksum (id, value) VALUES (0, " +
                               std::to_string(static_cast<std::int64_t>(*checksum_)) + ")";
        const int stored = sqlite3_exec(database_, statement.c_str(), nullptr, nullptr, nullptr);
        if (stored != SQLITE_OK) return busy(stored) ? FlushOutcome::Pending : FlushOutcome::Failed;
    }
    for (const auto& key : changed_) {
        const auto& value = entries_.at(key);
        sqlite3_reset(upsert_);
        // SQLITE_STATIC makes no copy: the key and value must stay unchanged in their containers
        // until the step is done.
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value.empty()) {
            sqlite3_bind_zeroblob(upsert_, 2, 0);  // a null pointer would bind NULL
        } else {
            sqlite3_bind_blob(upsert_, 2, value.data(), static_cast<int>(value.size()),
                              SQLITE_STATIC);
        }
        const int stepped = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (stepped != SQLITE_DONE)
            return busy(stepped) ? FlushOutcome::Pending : FlushOutcome::Failed;
    }
    const int committed = sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr);
    if (committed != SQLITE_OK)
        return busy(committed) ? FlushOutcome::Pending : FlushOutcome::Failed;
    return FlushOutcome::WrittenNow;
}

}  // namespace kelvorn::platform
