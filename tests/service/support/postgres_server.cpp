#include "postgres_server.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <sstream>
#include <string_view>
#include <thread>

#include "child_process.hpp"

namespace fs = std::filesystem;

namespace kelvorn::service::test {

namespace {

constexpr const char* kUser = "kelvorn";

// The newest installed version's programs, e.g. /usr/lib/postgresql/15/bin.
fs::path serverPrograms() {
    fs::path best;
    int bestVersion = -1;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
        const fs::path bin = entry.path() / "bin";
        if (!fs::exists(bin / "initdb") || !fs::exists(bin / "postgres")) continue;
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion) {
            bestVersion = version;
            best = bin;
        }
    }
    return best;
}

// The server takes no TCP connections at all: its one socket lives in the
// cluster's own directory, so servers of tests running side by side can
// never meet on a port. The port number only names that socket's file.
constexpr const char* kSocketPort = "5432";

// A value made safe for the query of a postgresql:// address.
std::string queryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

// The account the cluster runs as: ourselves, unless we are root.
std::optional<Account> serverAccount() {
    if (geteuid() != 0) return std::nullopt;
    for (const char* name : {"postgres", "nobody"}) {
        if (const passwd* entry = getpwnam(name)) return Account{entry->pw_uid, entry->pw_gid};
    }
    return std::nullopt;
}

std::string tail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

}  // namespace

PostgresServer& PostgresServer::shared() {
    static PostgresServer server;
    return server;
}

PostgresServer::PostgresServer() {
    try {
        start();
    } catch (const std::exception& error) {
        state_ = State::Failed;
        problem_ = error.what();
    }
}

void PostgresServer::start() {
    const fs::path bin = serverPrograms();
    if (bin.empty()) {
        state_ = State::Missing;
        problem_ =
            "PostgreSQL server programs not found under /usr/lib/postgresql/*/bin; install the "
            "Debian package postgresql to run the PostgreSQL back-end tests";
        return;
    }
    state_ = State::Failed;
    std::string pattern = (fs::temp_directory_path() / "kelvorn-pg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    const auto account = serverAccount();
    if (geteuid() == 0 && !account) throw std::runtime_error("no account to run PostgreSQL as");
    if (account && chown(root_.c_str(), account->uid, account->gid) != 0) {
        throw std::runtime_error("cannot hand the cluster directory to the server account");
    }
    const std::string data = root_ + "/data";
    const fs::path log = fs::path(root_) / "server.log";
    const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0) throw std::runtime_error("cannot create the server log");

    const int initdb = waitForExit(spawn({{(bin / "initdb").string(), "-D", data, "-U", kUser, "-A",
                                           "trust", "-E", "UTF8", "--locale=C", "-N"},
                                          logFd,
                                          logFd,
                                          account,
                                          true}));
    if (initdb != 0) {
        close(logFd);
        throw std::runtime_error("initdb failed (" + std::to_string(initdb) + "):\n" + tail(log));
    }
    // Durability settings are off: the cluster is thrown away after the run.
    pid_ = spawn({{(bin / "postgres").string(), "-D", data, "-p", kSocketPort, "-k", root_, "-c",
                   "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
                   "full_page_writes=off", "-c", "max_connections=100"},
                  logFd,
                  logFd,
                  account,
                  true});
    close(logFd);

    const std::string address = addressOf("postgres");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (true) {
        try {
            pqxx::connection probe(address);
            break;
        } catch (const std::exception&) {
            if (hasEnded(pid_)) {
                pid_ = -1;
                throw std::runtime_error("postgres ended at start-up:\n" + tail(log));
            }
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("postgres did not accept connections:\n" + tail(log));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    state_ = State::Running;
}

PostgresServer::~PostgresServer() {
    if (pid_ > 0) {
        kill(pid_, SIGINT);  // fast shutdown: ends sessions, no waiting for clients
        waitForExit(pid_);
    }
    if (!root_.empty()) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

std::string PostgresServer::freshDatabase() {
    // Made of numbers only, so it is safe to place into the statement
    // (database names cannot be bound parameters).
    std::string name = "t";
    name.append(std::to_string(getpid())).append("_").append(std::to_string(++databases_));
    pqxx::connection admin(addressOf("postgres"));
    pqxx::nontransaction statement(admin);
    statement.exec("CREATE DATABASE " + name);
    return addressOf(name);
}

std::string PostgresServer::addressOf(const std::string& database) const {
    return "postgresql://" + std::string(kUser) + "@/" + database + "?host=" + queryValue(root_) +
           "&port=" + kSocketPort;
}

}  // namespace kelvorn::service::test
