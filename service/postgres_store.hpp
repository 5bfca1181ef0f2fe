// The store in a PostgreSQL database, for when several machines share one
// record. A few connections are kept open and lent to request threads.
#pragma once

#include <memory>
#include <string>

#include "service/store.hpp"

namespace kelvorn::service {

inline constexpr int kPostgresConnections = 4;

class PostgresStore final : public Store {
  public:
    // `address` is a libpq connection URI; it may carry a password, so it is
    // never written to any message.
    explicit PostgresStore(std::string address, int connections = kPostgresConnections);
    ~PostgresStore() override;

    void record(const Rows& rows) override;
    Recorded recorded(std::size_t recentLimit) override;

    struct Pool;

  private:
    std::unique_ptr<Pool> pool_;
};

}  // namespace kelvorn::service
