/*
 * Checks which bus address strings namesOnlyMissingSockets reports as naming nothing but absent
 * socket files. The fixture binds a real Unix socket in a temporary directory named after the
 * process, and the test pairs its path with one nobody creates.
 */
#include "platform/desktop/session_bus_address.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class SessionBusAddress : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelvorn-bus-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        socket_ = dir_ / "bus";
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than sun_path holds, so the zeroed addr keeps a closing
        // NUL.
        socket_.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
        ASSERT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    }
    void TearDown() override {
        close(fd_);
        fs::remove_all(dir_);
    }
    fs::path dir_, socket_;
    int fd_ = -1;
};

TEST_F(SessionBusAddress, OnlyAnAddressWhoseEverySocketIsMissingIsDropped) {
    const std::string live = "unix:path=" + socket_.string();
    const std::string gone = "unix:path=" + (dir_ / "gone").string();
    // One entry that is not a missing path keeps the whole list: gone;gone gives true, gone;live
    // gives false. Abstract, TCP and empty addresses give false too.
    const struct {
        std::string address;
        bool dropped;
    } cases[] = {
        {"", false},
        {gone, true},
        {gone + ",guid=0123abcd", true},
        {gone + ";" + gone, true},
        {live, false},
        {gone + ";" + live, false},
        {"unix:abstract=/tmp/dbus-x", false},
        {gone + ";tcp:host=localhost,port=1", false},
        {"unix:path=", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kelvorn::desktop::namesOnlyMissingSockets(c.address), c.dropped) << c.address;
    }
}

}  // namespace
