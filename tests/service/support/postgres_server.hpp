// A throw-away PostgreSQL server for the tests of the PostgreSQL back-end,
// built from the programs of Debian's postgresql package: a new cluster in a
// temporary directory, reached only through a Unix socket in that directory
// and trusting local connections.
// PostgreSQL refuses to run as root, so under root the cluster belongs to
// the "postgres" account (or "nobody") and the programs run as that account.
//
// One server is started per test process, on first use, and stopped at exit.
#pragma once

#include <string>

namespace kelvorn::service::test {

class PostgresServer {
  public:
    enum class State { Missing, Failed, Running };

    // The shared server, started on the first call.
    static PostgresServer& shared();

    State state() const { return state_; }
    // Why the server is missing or failed, for the skip or failure message.
    const std::string& problem() const { return problem_; }

    // The address of a new, empty database of its own for one test.
    std::string freshDatabase();

    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

  private:
    PostgresServer();
    void start();
    // A postgresql:// address of `database` through the private socket.
    std::string addressOf(const std::string& database) const;

    State state_ = State::Missing;
    std::string problem_;
    std::string root_;  // the temporary directory holding cluster, socket and logs
    int pid_ = -1;
    int databases_ = 0;
};

}  // namespace kelvorn::service::test
