/*
 * Chooses the back-end from the start of `db` alone: a lower-case PostgreSQL scheme selects
 * PostgresStore, and any other string becomes a SQLite path.
 */
#include "service/postgres_store.hpp"
#include "service/sqlite_store.hpp"
#include "service/store.hpp"

namespace kelvorn::service {

bool isPostgresAddress(const std::string& db) {
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<Store> openStore(const std::string& db) {
    if (isPostgresAddress(db)) return std::make_unique<PostgresStore>(db);
    return std::make_unique<SqliteStore>(db);
}

}  // namespace kelvorn::service
