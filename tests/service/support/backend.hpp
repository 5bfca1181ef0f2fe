// The two store back-ends, as a test parameter: every test of the store and
// of the service runs against a fresh SQLite file and a fresh PostgreSQL
// database alike.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "service/store.hpp"
#include "temp_dir.hpp"

namespace kelvorn::service::test {

using kelvorn::testing::TempDir;

enum class Backend { Sqlite, Postgres };

inline constexpr Backend kBackends[] = {Backend::Sqlite, Backend::Postgres};

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// So test listings name the back-end rather than its bytes.
void PrintTo(Backend backend, std::ostream* out);

// Runs `sql` straight on the database at `address` (as made by BackendTest),
// beside the store under test; for faults the store must meet.
void runSql(Backend backend, const std::string& address, const std::string& sql);

// Test fixture base: SetUp makes the `--db` address of a fresh, empty store,
// skipping when the PostgreSQL programs are not installed and failing when
// they are but the server cannot be started.
class BackendTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override;

    // The address given to openStore (a file path or a postgresql:// URI).
    const std::string& address() const { return address_; }
    TempDir& temp() { return temp_; }

  private:
    TempDir temp_;
    std::string address_;
};

}  // namespace kelvorn::service::test
