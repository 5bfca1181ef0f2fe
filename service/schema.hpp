// The tables both back-ends hold. The column names and meanings are shared so
// that the statistics read the same from either; only the types differ where
// the two databases spell them differently.
#pragma once

namespace kelvorn::service::schema {

inline constexpr const char* kSqliteTables = R"sql(
CREATE TABLE IF NOT EXISTS install_ping (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    received_ms INTEGER NOT NULL,
    ram INTEGER NOT NULL CHECK (ram BETWEEN 1 AND 99999),
    os INTEGER NOT NULL CHECK (os IN (1, 2))
);
CREATE TABLE IF NOT EXISTS push_registration (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    received_ms INTEGER NOT NULL,
    registration_id TEXT NOT NULL,
    app_id TEXT NOT NULL,
    client_id TEXT NOT NULL,
    apn_div TEXT NOT NULL
);
)sql";

inline constexpr const char* kPostgresTables = R"sql(
CREATE TABLE IF NOT EXISTS install_ping (
    id BIGSERIAL PRIMARY KEY,
    received_ms BIGINT NOT NULL,
    ram INTEGER NOT NULL CHECK (ram BETWEEN 1 AND 99999),
    os SMALLINT NOT NULL CHECK (os IN (1, 2))
);
CREATE TABLE IF NOT EXISTS push_registration (
    id BIGSERIAL PRIMARY KEY,
    received_ms BIGINT NOT NULL,
    registration_id TEXT NOT NULL,
    app_id TEXT NOT NULL,
    client_id TEXT NOT NULL,
    apn_div TEXT NOT NULL
);
)sql";

// Statements both back-ends run; "?" placeholders for SQLite are written
// as "$n" for PostgreSQL in its own file.
inline constexpr const char* kCountInstalls =
    "SELECT COUNT(*), COALESCE(SUM(CASE WHEN os = 1 THEN 1 ELSE 0 END), 0) FROM install_ping";
inline constexpr const char* kCountRegistrations = "SELECT COUNT(*) FROM push_registration";

}  // namespace kelvorn::service::schema
