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

// Every row of a batch in one statement, so one round trip to the server:
// each column arrives as an array, and a single statement is a transaction
// of its own, kept whole or not at all. A data-modifying WITH runs once
// whether or not the statement reads it.
constexpr const char* kRecordRows = R"sql(
WITH installs AS (
    INSERT INTO install_ping (received_ms, ram, os)
    SELECT * FROM unnest($1::bigint[], $2::integer[], $3::smallint[]))
INSERT INTO push_registration (received_ms, registration_id, app_id, client_id, apn_div)
SELECT * FROM unnest($4::bigint[], $5::text[], $6::text[], $7::text[], $8::text[])
)sql";

void prepareStatements(pqxx::connection& connection) {
    connection.prepare("record_rows", kRecordRows);
}

// The array literal of one column of `rows`: every element quoted, with
// backslash and double quote escaped, whatever it holds.
template <class Row, class Column>
std::string arrayOf(const std::vector<Row>& rows, Column column) {
    std::string out = "{";
    for (const Row& row : rows) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (const char c : std::string(column(row))) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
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

void PostgresStore::record(const Rows& rows) {
    const auto& pings = rows.installs;
    const auto& registrations = rows.registrations;
    const auto number = [](auto value) { return std::to_string(value); };
    const std::string columns[] = {
        arrayOf(pings, [&](const InstallPing& row) { return number(row.receivedMs); }),
        arrayOf(pings, [&](const InstallPing& row) { return number(row.ram); }),
        arrayOf(pings, [&](const InstallPing& row) { return number(row.os); }),
        arrayOf(registrations, [&](const PushRegistration& row) { return number(row.receivedMs); }),
        arrayOf(registrations, [](const PushRegistration& row) { return row.registration_id; }),
        arrayOf(registrations, [](const PushRegistration& row) { return row.app_id; }),
        arrayOf(registrations, [](const PushRegistration& row) { return row.client_id; }),
        arrayOf(registrations, [](const PushRegistration& row) { return row.apn_div; }),
    };
    pool_->run([&columns](pqxx::connection& connection) {
        pqxx::nontransaction statement(connection);
        statement.exec_prepared0("record_rows", columns[0], columns[1], columns[2], columns[3],
                                 columns[4], columns[5], columns[6], columns[7]);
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
