// A local key-value store kept in one SQLite database file.
//
// Entries are held in memory and reach the file at flush(), in one
// transaction; flush() reports WrittenNow only once that transaction has
// committed, so a crash or power cut leaves the entries of the last
// completed flush.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "runtime/platform/storage.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace kelvorn::platform {

class SqliteLocalStore final : public LocalStore {
  public:
    enum class Access { ReadWrite, ReadOnly };

    // Null when the database cannot be opened. Opening for writing creates
    // the file if it is missing, for the owner alone. A file that is not a
    // database (or is damaged beyond reading) is moved aside to
    // <file>.damaged and the store starts empty: a store that can never be
    // opened again would stop the game saving anything from then on.
    // Opening read-only never changes anything.
    static std::shared_ptr<SqliteLocalStore> open(const std::filesystem::path& file,
                                                  Access access = Access::ReadWrite);

    ~SqliteLocalStore() override;
    SqliteLocalStore(const SqliteLocalStore&) = delete;
    SqliteLocalStore& operator=(const SqliteLocalStore&) = delete;

    std::vector<std::string> keys() const override;
    std::optional<Bytes> get(const std::string& key) const override;
    void set(const std::string& key, const Bytes& value) override;
    void clear() override;
    std::uint64_t storedSize() const override;
    std::optional<std::uint64_t> checksum() const override;
    void setChecksum(std::uint64_t checksum) override;
    // Pending when another connection holds the database; the changes are
    // kept and go out with the next flush.
    FlushOutcome flush() override;

  private:
    struct Token {};

  public:
    SqliteLocalStore(Token, sqlite3* database, Access access);

  private:
    // An SQLite result code, or 0 (SQLITE_OK).
    int load();
    int loadChecksum();
    int prepare();
    FlushOutcome writeChanges();

    sqlite3* database_;
    Access access_;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, Bytes> entries_;
    std::set<std::string> changed_;
    bool cleared_ = false;
    std::uint64_t storedSize_ = 0;
    std::optional<std::uint64_t> checksum_;
    bool checksumChanged_ = false;
};

}  // namespace kelvorn::platform
