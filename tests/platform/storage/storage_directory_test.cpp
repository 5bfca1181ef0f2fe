/*
 * Checks which directory desktopStorageDirectory() picks from the environment. The test pins HOME,
 * then sets XDG_DATA_HOME once per case and compares the result with the expected path. Both
 * variables belong to the whole process, so scope guards put them back.
 */
#include "platform/storage/storage_directory.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace kelvorn::platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv below may invalidate the pointer from getenv. An
        // unset variable leaves old_ empty, which the destructor tells apart from one set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DesktopStorageDirectory, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    const ScopedEnv home("HOME", "/home/player");
    struct Case {
        const char* xdgDataHome;
        const char* expected;
    };
    for (const auto& [xdg, expected] :
         {Case{"/data/player", "/data/player/kelvorn"},
          Case{nullptr, "/home/player/.local/share/kelvorn"},
          Case{"", "/home/player/.local/share/kelvorn"},
          Case{"relative/dir", "/home/player/.local/share/kelvorn"}}) {
        const ScopedEnv dataHome("XDG_DATA_HOME", xdg);
        EXPECT_EQ(desktopStorageDirectory(), std::filesystem::path(expected));
    }
}

}  // namespace
}  // namespace kelvorn::platform
