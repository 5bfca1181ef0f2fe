// The real kelvorn-service, started by a test on free loopback ports.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelvorn::testing {

class ServiceProcess {
  public:
    // `flags` go on the command line after the ports and the database, e.g.
    // {"--fault", "404:/ad/"}.
    explicit ServiceProcess(const std::filesystem::path& database,
                            const std::vector<std::string>& flags = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool running() const { return port_ > 0; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string pushHost() const { return "127.0.0.1:" + std::to_string(pushPort_); }
    // What the service has recorded, as `kelvorn-service --stats` prints it.
    nlohmann::json stats() const;

  private:
    std::filesystem::path database_;
    pid_t pid_ = -1;
    int port_ = 0;
    int pushPort_ = 0;
};

}  // namespace kelvorn::testing
