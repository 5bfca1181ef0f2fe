#include "service/wal_checkpointer.hpp"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <stdexcept>

namespace kelvorn::service {

WalCheckpointer::WalCheckpointer(const std::string& path, CheckpointPolicy policy)
    : policy_(policy) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + " for checkpoints: " + message);
    }
    thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void WalCheckpointer::attachTo(sqlite3* writer) {
    // The hook takes the place of the automatic checkpoint, which SQLite
    // implements as a hook of its own.
    sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this);
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int logPages) {
    static_cast<WalCheckpointer*>(self)->appended(logPages);
    return SQLITE_OK;
}

void WalCheckpointer::appended(int logPages) {
    // A log smaller than at the last commit was started again from its
    // beginning, after a checkpoint had copied it whole.
    const int grown = logPages >= lastLogPages_ ? logPages - lastLogPages_ : logPages;
    lastLogPages_ = logPages;
    const int before = appendedPages_.fetch_add(grown);
    if (before < policy_.pages && before + grown >= policy_.pages) {
        // Under the lock, so the wake cannot fall between the thread's look
        // at the count and its wait.
        const std::lock_guard lock(mutex_);
        wake_.notify_one();
    }
}

bool WalCheckpointer::due() const {
    return appendedPages_ >= policy_.pages;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, policy_.interval, [this] { return stopping_ || due(); });
        if (stopping_) return;
        if (appendedPages_ == 0) continue;
        lock.unlock();
        checkpoint();
        lock.lock();
    }
}

void WalCheckpointer::checkpoint() {
    appendedPages_ = 0;
    int logPages = 0;
    int copiedPages = 0;
    const int result =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
    if (result == SQLITE_OK && copiedPages == logPages) {
        ++completed_;
    } else if (result != SQLITE_OK && result != SQLITE_BUSY) {
        spdlog::warn("checkpoint failed: {}", sqlite3_errmsg(db_));
    }
}

}  // namespace kelvorn::service
