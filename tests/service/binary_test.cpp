// The kelvorn-service program itself: the chosen ports as its first line of
// output, a clean stop on SIGTERM, --stats, what --verbose logs, and refusal
// of bad flags.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "program.hpp"
#include "raw_connection.hpp"
#include "service_fixture.hpp"
#include "temp_dir.hpp"

namespace kelvorn::service::test {
namespace {

// Follows one installation and one registration from HTTP through the database to a separate
// --stats process, which shows that the rows outlive the service that took them.
TEST(ServiceBinary, PrintsItsPortsFirstRecordsAndReportsStats) {
    TempDir temp;
    const std::string db = (temp.path() / "binary.db").string();
    // Declared outside the block so that the port can be tried again once the service has gone.
    int port = 0;
    {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide;
        // the first output line tells which ones were picked.
        Program service({"--port", "0", "--push-port", "0", "--db", db});
        // If no line came, parsing the empty string throws and fails the test here.
        const auto first = nlohmann::json::parse(service.line().value_or(""));
        port = first.at("port").get<int>();
        const int pushPort = first.at("push_port").get<int>();
        ASSERT_GT(port, 0);
        ASSERT_GT(pushPort, 0);
        ASSERT_NE(port, pushPort);

        httplib::Client client("127.0.0.1", port);
        const auto ping = client.Get(kInstallPath + "?ram=321&os=2");
        ASSERT_TRUE(ping);
        EXPECT_EQ(ping->status, 200);
        httplib::Client push("127.0.0.1", pushPort);
        const auto regist = push.Get(kRegistPath + "?" + kRegistQuery);
        ASSERT_TRUE(regist);
        EXPECT_EQ(regist->status, 200);

        // A second instance cannot take a port that is in use.
        Program clash({"--port", std::to_string(port), "--push-port", "0", "--db", db});
        // Only the main port clashes, as the push port is again left to the system.
        EXPECT_EQ(clash.exitCode(), 1);

        EXPECT_EQ(service.signalAndWait(SIGTERM), 0);
    }
    // The result is false only when no response arrives at all; even an error status would make it
    // true.
    EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/"));

    Program stats({"--stats", "--db", db});
    // The raw text is kept beside the parsed JSON because the token search at the end must cover
    // the whole output, not just chosen fields.
    const std::string text = stats.rest();
    EXPECT_EQ(stats.exitCode(), 0);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json["installs"]["count"], 1);
    EXPECT_EQ(json["installs"]["recent"][0]["ram"], 321);
    EXPECT_EQ(json["installs"]["recent"][0]["os"], 2);
    EXPECT_EQ(json["registrations"]["count"], 1);
    // The shortened form still lets a reader tell registrations apart, while the full token must
    // not appear.
    EXPECT_EQ(json["registrations"]["recent"][0]["registration_id"], "3f2a...e5f6");
    EXPECT_EQ(text.find(kToken), std::string::npos);
}

// Request lines no client should send: the whole target pushed into the
// method by a stray space or tab, paths that decode to control bytes or a
// "?", a device token as the path.
TEST(ServiceBinary, VerboseLogsOneShortenedPrintableLinePerRequestAndNeverAToken) {
    TempDir temp;
    const std::string log = (temp.path() / "service.log").string();
    const std::string regist = kRegistPath + "?" + kRegistQuery;
    const struct {
        // Picks the listener: true sends to the push port, false to the main one.
        bool push;
        std::string bytes;
    } requests[] = {
        {true, " " + regist + " HTTP/1.1\r\n\r\n"},
        {true, "GET\t" + regist + " HTTP/1.1\r\n\r\n"},
        {true, "GET " + regist + " HTTP/1.1 x\r\n\r\n"},
        {true, regist + " GET HTTP/1.1\r\n\r\n"},
        {false, "GET /x%1b[31m%0d%0a[info]%20forged HTTP/1.1\r\n\r\n"},
        {false, "G\x1b\x7fT /x HTTP/1.1\r\n\r\n"},
        {false, "GET /%3F" + kRegistQuery + " HTTP/1.1\r\n\r\n"},
        {false, "GET /" + kToken + " HTTP/1.1\r\n\r\n"},
        {false, "GET " + kInstallPath + "?" + kInstallQuery + " HTTP/1.1\r\n\r\n"},
    };
    {
        Program service({"--port", "0", "--push-port", "0", "--db",
                         (temp.path() / "verbose.db").string(), "--verbose"},
                        log);
        const auto ports = nlohmann::json::parse(service.line().value_or(""));
        for (const auto& request : requests) {
            RawConnection connection(ports.at(request.push ? "push_port" : "port").get<int>());
            ASSERT_TRUE(connection.connected());
            connection.send(request.bytes);
            // Any status will do, since some of these requests are malformed; what counts is that
            // each gets an HTTP answer before the next is sent.
            EXPECT_EQ(connection.readHead().rfind("HTTP/1.1 ", 0), 0u) << request.bytes;
        }
        // The log is read only after the process has exited, so no line is still to come.
        EXPECT_EQ(service.signalAndWait(SIGTERM), 0);
    }
    std::ifstream in(log, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The request carried a query, yet the status follows the path directly: the query is left out
    // of the log.
    EXPECT_NE(text.find(" GET /install/kelvorn_install.php 200\n"), std::string::npos) << text;
    std::size_t requestLines = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A raw line break inside a logged path could start a line of its own, which this prefix
        // check catches unless the forged text also begins with a bracket.
        EXPECT_EQ(line.rfind("[", 0), 0u) << "a line not written by the logger: " << line;
        if (line.find("[debug]") != std::string::npos) ++requestLines;
        // The forged "[info]" request would pass the prefix check, but its decoded escape and
        // carriage return would be caught here.
        for (const char c : line) {
            // Where char is signed, bytes from 0x80 up would be negative and fail the comparison;
            // the cast lets them pass as non-control bytes.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
                << "control byte " << int(byte) << ": " << line;
        }
    }
    // Exactly one debug line per request: a dropped request lowers the count and a split or
    // doubled debug entry raises it.
    EXPECT_EQ(requestLines, std::size(requests));
    // Slides a 12-character window over the token, so a 20-character token would be checked at
    // offsets 0 to 8. Shorter pieces may appear, which leaves room for the shortened form. Adding
    // 12 on the left avoids the unsigned wrap that subtracting it from a shorter size would cause.
    for (std::size_t at = 0; at + 12 <= kToken.size(); ++at) {
        ASSERT_EQ(text.find(kToken.substr(at, 12)), std::string::npos)
            << "a piece of the device token is logged:\n"
            << text;
    }
}

// Behind a reverse proxy the service listens where the proxy reaches it;
// any address of 127.0.0.0/8 shows that both listeners take the one given
// and no longer the default.
TEST(ServiceBinary, BindsBothListenersToTheAddressGiven) {
    TempDir temp;
    Program service({"--bind", "127.0.0.2", "--port", "0", "--push-port", "0", "--db",
                     (temp.path() / "bind.db").string()});
    const Ports ports = readPorts(service);
    ASSERT_GT(ports.port, 0);
    const auto page = httplib::Client("127.0.0.2", ports.port).Get(kFooterPath + "?" + kPageQuery);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    const auto regist =
        httplib::Client("127.0.0.2", ports.push).Get(kRegistPath + "?" + kRegistQuery);
    ASSERT_TRUE(regist);
    EXPECT_EQ(regist->status, 200);
    for (const int port : {ports.port, ports.push}) {
        // A listener bound to all addresses would pass the requests above but also answer here.
        EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get(kFooterPath + "?" + kPageQuery));
    }
    EXPECT_EQ(service.signalAndWait(SIGTERM), 0);
}

// Each bad case spoils one flag: a port above 65535, a host name, an incomplete address or a
// prefix where an address belongs, zero rows, or a flag that does not exist.
TEST(ServiceBinary, HelpAndBadFlags) {
    const struct {
        std::vector<std::string> args;
        // False accepts any nonzero exit code, not one in particular.
        bool succeeds;
    } cases[] = {
        {{"--help"}, true},
        {{"--fault", "sometimes"}, false},
        {{"--fault", "slow:no-slash"}, false},
        {{"--no-ad-version", "2.0.0'--"}, false},
        {{"--port", "70000"}, false},
        {{"--bind", "localhost"}, false},
        {{"--bind", "127.0.0"}, false},
        {{"--bind", "::1/128"}, false},
        {{"--batch-rows", "0"}, false},
        {{"--unknown"}, false},
    };
    for (const auto& c : cases) {
        Program program(c.args);
        const std::string out = program.rest();
        EXPECT_EQ(program.exitCode() == 0, c.succeeds) << c.args[0];
        if (c.succeeds) {
            // Looked for only on success, so the wording of refusals stays free to change.
            EXPECT_NE(out.find("--push-port"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kelvorn::service::test
