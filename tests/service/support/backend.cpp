#include "backend.hpp"

#include <sqlite3.h>

#include <pqxx/pqxx>
#include <stdexcept>

#include "postgres_server.hpp"

namespace kelvorn::service::test {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
}

void runSql(Backend backend, const std::string& address, const std::string& sql) {
    if (backend == Backend::Postgres) {
        pqxx::connection connection(address);
        pqxx::nontransaction(connection).exec(sql);
        return;
    }
    sqlite3* db = nullptr;
    char* error = nullptr;
    const bool done = sqlite3_open(address.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    const std::string message = error != nullptr ? error : (db ? sqlite3_errmsg(db) : "");
    sqlite3_free(error);
    sqlite3_close(db);
    if (!done) throw std::runtime_error("sqlite: " + message);
}

void BackendTest::SetUp() {
    if (GetParam() == Backend::Sqlite) {
        address_ = (temp_.path() / "service.db").string();
        return;
    }
    auto& server = PostgresServer::shared();
    if (server.state() == PostgresServer::State::Missing) GTEST_SKIP() << server.problem();
    ASSERT_EQ(server.state(), PostgresServer::State::Running) << server.problem();
    address_ = server.freshDatabase();
}

}  // namespace kelvorn::service::test
