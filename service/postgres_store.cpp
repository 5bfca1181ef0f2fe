#include "service/postgres_store.hpp"

#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <vector>

#include "service/schema.hpp"

namespace kelvorn::service {

namespace {

// Any constant will do as long as every instance of the service uses the same
// one: it keeps two services starting at once from both creating the tables.
constexpr long long kSchemaLockKey = 248724;

void prepareStatements(pqxx::connection& connection) {
    connection.prepare("insert_install",
                       "INSERT INTO install_ping (received_ms, ram, os) VALUES ($1, $2, $3)");
    connection.prepare("insert_registration",
                       "INSERT INTO push_registration (received_ms, registration_id, app_id, "
                       "client_id, apn_div) VALUES ($1, $2, $3, $4, $5)");
}

}  // namespace

struct PostgresStore::Pool {
    std::string address;
    int capacity = 1;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<pqxx::connection>> idle;
    int lent = 0;

    std::unique_ptr<pqxx::connection> connect() {
        auto connection = std::make_unique<pqxx::connection>(address);
        prepareStatements(*connection);
        return connection;
    }

    // Runs `work` on a connection of the pool. A connection that broke is
    // dropped and replaced by a fresh one at a later call, so a restarted
    // database costs only the requests that met it.
    template <class Work>
    auto run(Work&& work) {
        std::unique_ptr<pqxx::connection> connection;
        {
            std::unique_lock lock(mutex);
            returned.wait(lock, [this] { return !idle.empty() || lent < capacity; });
            ++lent;
            if (!idle.empty()) {
                connection = std::move(idle.back());
                idle.pop_back();
            }
        }
        const auto giveBack = [this](std::unique_ptr<pqxx::connection> kept) {
            {
                const std::lock_guard lock(mutex);
                --lent;
                if (kept) idle.push_back(std::move(kept));
            }
            returned.notify_one();
        };
        try {
            if (!connection) connection = connect();
            auto result = work(*connection);
            giveBack(std::move(connection));
            return result;
        } catch (const pqxx::broken_connection& error) {
            giveBack(nullptr);
            throw StoreError(std::string("database connection lost: ") + error.what());
        } catch (const std::exception& error) {
            // A failed statement leaves the connection usable once its
            // transaction has been rolled back, which pqxx does on unwinding.
            giveBack(connection && connection->is_open() ? std::move(connection) : nullptr);
            throw StoreError(std::string("database: ") + error.what());
        }
    }
};

PostgresStore::PostgresStore(std::string address, int connections)
    : pool_(std::make_unique<Pool>()) {
    pool_->address = std::move(address);
    pool_->capacity = std::max(1, connections);
    pool_->run([](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        transaction.exec_params("SELECT pg_advisory_xact_lock($1)", kSchemaLockKey);
        transaction.exec(schema::kPostgresTables);
        transaction.commit();
        return 0;
    });
}

PostgresStore::~PostgresStore() = default;

void PostgresStore::recordInstall(const InstallPing& ping) {
    pool_->run([&ping](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        transaction.exec_prepared0("insert_install", static_cast<long long>(ping.receivedMs),
                                   ping.ram, ping.os);
        transaction.commit();
        return 0;
    });
}

void PostgresStore::recordRegistration(const PushRegistration& registration) {
    pool_->run([&registration](pqxx::connection& connection) {
        pqxx::work transaction(connection);
        transaction.exec_prepared0("insert_registration",
                                   static_cast<long long>(registration.receivedMs),
                                   registration.registration_id, registration.app_id,
                                   registration.client_id, registration.apn_div);
        transaction.commit();
        return 0;
    });
}

Recorded PostgresStore::recorded(std::size_t recentLimit) {
    return pool_->run([recentLimit](pqxx::connection& connection) {
        // Repeatable read, so the counts and the rows are of one moment.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> transaction(connection);
        Recorded out;
        const auto installs = transaction.exec1(schema::kCountInstalls);
        out.installCount = installs[0].as<long long>();
        out.iosInstallCount = installs[1].as<long long>();
        out.registrationCount = transaction.exec1(schema::kCountRegistrations)[0].as<long long>();
        const auto limit = static_cast<long long>(recentLimit);
        for (const auto& row : transaction.exec_params(
                 "SELECT received_ms, ram, os FROM (SELECT id, received_ms, ram, os FROM "
                 "install_ping ORDER BY id DESC LIMIT $1) AS recent ORDER BY id",
                 limit)) {
            out.recentInstalls.push_back(
                {row[0].as<long long>(), row[1].as<int>(), row[2].as<int>()});
        }
        for (const auto& row : transaction.exec_params(
                 "SELECT received_ms, registration_id, app_id, client_id, apn_div FROM (SELECT * "
                 "FROM push_registration ORDER BY id DESC LIMIT $1) AS recent ORDER BY id",
                 limit)) {
            out.recentRegistrations.push_back({row[0].as<long long>(), row[1].as<std::string>(),
                                               row[2].as<std::string>(), row[3].as<std::string>(),
                                               row[4].as<std::string>()});
        }
        transaction.commit();
        return out;
    });
}

}  // namespace kelvorn::service
