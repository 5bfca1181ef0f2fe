// Where the service keeps what it was told: install pings and push
// registrations. Two back-ends stand behind this one interface, a SQLite file
// for a single machine and PostgreSQL for several; both hold the same tables.
//
// Implementations are safe to call from many request threads at once, and
// pass every value to SQL as a bound parameter. Writes come in sets of rows
// kept all together or not at all, so that a writer can put the requests of
// many clients into one transaction (see BatchingStore).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvorn::service {

struct InstallPing {
    std::int64_t receivedMs = 0;  // Unix time in milliseconds
    int ram = 0;
    int os = 0;  // 1 iOS, 2 any other system
};

struct PushRegistration {
    std::int64_t receivedMs = 0;
    std::string registration_id;  // the device token, a credential
    std::string app_id;
    std::string client_id;
    std::string apn_div;
};

// Rows to keep in one transaction.
struct Rows {
    std::vector<InstallPing> installs;
    std::vector<PushRegistration> registrations;

    std::size_t size() const { return installs.size() + registrations.size(); }
};

struct Recorded {
    std::int64_t installCount = 0;
    std::int64_t iosInstallCount = 0;
    std::vector<InstallPing> recentInstalls;  // oldest first
    std::int64_t registrationCount = 0;
    std::vector<PushRegistration> recentRegistrations;  // oldest first
};

// Any failure of the database; the request that met it is answered with 500
// and nothing of it is kept.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Store {
  public:
    virtual ~Store() = default;
    // Keeps every row of `rows` or, on a StoreError, none of them.
    virtual void record(const Rows& rows) = 0;
    // Counts of everything and the last `recentLimit` rows of each kind.
    virtual Recorded recorded(std::size_t recentLimit) = 0;

    void recordInstall(const InstallPing& ping) { record({{ping}, {}}); }
    void recordRegistration(const PushRegistration& registration) { record({{}, {registration}}); }
};

// True when `db` names a PostgreSQL database ("postgresql://…").
bool isPostgresAddress(const std::string& db);

// Opens the store `db` names, a SQLite file path or a PostgreSQL address,
// creating the file and the tables on first use. Throws StoreError.
std::unique_ptr<Store> openStore(const std::string& db);

}  // namespace kelvorn::service
