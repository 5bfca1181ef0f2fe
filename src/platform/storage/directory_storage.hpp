// The app's private storage as one directory of whole files, with local
// key-value stores as SQLite databases in the same directory (the store
// "kelvorn_seco" is the file "kelvorn_seco").
//
// Every write goes to a temporary file beside the target and is renamed
// over it, so a crash at any moment leaves the old file or the new one,
// whole. write() also syncs the file and the directory before it returns;
// writeUnsynced() leaves that to a later sync().
//
// Renaming over an existing file makes ext4 (and file systems like it)
// start writing the new data back at once, on behalf of programs that never
// sync; that costs about four times the write itself. An unsynced replace
// therefore swaps the two files instead, which is as atomic as the rename,
// and then deletes the old one: its caller syncs when it chooses.
//
// The system calls, in order (the save store's flush is writeUnsynced of
// its primary file; its checkpoint is sync of that file, then one SQLite
// transaction in the secondary store):
//
//   write(N)          open N.tmp (O_CREAT|O_TRUNC, 0600); write until all
//                     is out; fsync; close; rename N.tmp -> N; fsync dir
//   writeUnsynced(N)  open N.tmp (O_CREAT|O_TRUNC, 0600); write until all
//                     is out; close; renameat2 N.tmp <-> N (RENAME_EXCHANGE;
//                     a plain rename when N is new or the file system cannot
//                     swap); unlink N.tmp, which now holds the old file
//   sync(N)           open N read-only; fsync; close; open dir; fsync; close
//   local store flush (SQLite, rollback journal, synchronous=EXTRA): create
//                     N-journal; write the old pages; fsync it (and the dir,
//                     the first time); write its header; fsync it; write the
//                     new pages to N; fsync N; unlink N-journal; fsync dir
//
// A power cut therefore leaves, for the primary file, the bytes of the last
// sync or any whole later replace (or, with the file system's ordering
// weaker than ext4's, a later replace whose data had not arrived, which the
// record's checksum refuses); and for the local store, its last committed
// transaction.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/storage/file_ops.hpp"
#include "runtime/platform/storage.hpp"

namespace kelvorn::platform {

class DirectoryStorage final : public Storage {
  public:
    // Creates the directory (and its parents) when it is missing. If that
    // fails every operation fails, and the save store falls back as it does
    // for any broken storage.
    explicit DirectoryStorage(std::filesystem::path directory,
                              std::shared_ptr<FileOps> ops = systemFileOps());

    const std::filesystem::path& directory() const { return directory_; }

    bool exists(const std::string& name) const override;
    ReadResult read(const std::string& name) override;
    StorageError write(const std::string& name, const Bytes& bytes) override;
    StorageError writeUnsynced(const std::string& name, const Bytes& bytes) override;
    StorageError sync(const std::string& name) override;
    StorageError remove(const std::string& name) override;
    std::optional<double> modificationTime(const std::string& name) const override;
    std::optional<std::uint64_t> size(const std::string& name) const override;
    std::optional<std::uint64_t> freeSpace() const override;
    // One open store per name: a second open returns the same store while
    // the first is still in use.
    std::shared_ptr<LocalStore> openLocalStore(const std::string& name) override;
    std::shared_ptr<const LocalStore> readLocalStore(const std::string& name) override;

  private:
    enum class Durability { Synced, Unsynced };
    StorageError replace(const std::string& name, const Bytes& bytes, Durability durability);
    StorageError syncDirectory();
    // The file's path, or nothing for a name that is not one plain file name
    // (empty, ".", "..", or holding a '/' or a NUL).
    std::optional<std::filesystem::path> pathOf(const std::string& name) const;

    std::filesystem::path directory_;
    std::shared_ptr<FileOps> ops_;
    bool exchangeWorks_ = true;
    std::map<std::string, std::weak_ptr<LocalStore>> localStores_;
};

}  // namespace kelvorn::platform
