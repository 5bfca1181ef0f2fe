#include "backend.hpp"

#include "postgres_server.hpp"

namespace kelvorn::service::test {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL");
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
