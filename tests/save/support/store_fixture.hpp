// A save store on a real, fresh storage directory, with faults available at
// the system-call level (FaultyFileOps) and at the local-store level
// (FaultyStorage), and a clock the test moves.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_clock.hpp"
#include "faulty_file_ops.hpp"
#include "faulty_storage.hpp"
#include "platform/storage/directory_storage.hpp"
#include "save/my_file_object.hpp"
#include "stored_state.hpp"
#include "temp_dir.hpp"

namespace kelvorn::testing {

class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override { launch(); }
    void TearDown() override { save::MyFileObject::resetRun(); }

    // A new launch of the app: nothing of the last run stays in memory, and
    // local-store faults are gone (system-call faults stay until cleared).
    void launch() {
        save::MyFileObject::resetRun();
        storage.reset();
        disk = std::make_unique<platform::DirectoryStorage>(dir.path(), ops);
        storage = std::make_unique<FaultyStorage>(*disk);
        save::MyFileObject::useStorage(*storage, clock);
    }
    std::shared_ptr<save::MyFileObject> open() { return save::MyFileObject::getLocal("kelvorn"); }
    std::shared_ptr<save::MyFileObject> relaunch() {
        launch();
        return open();
    }

    TempDir dir;
    StoredState state{dir.path()};
    FakeClock clock;
    std::shared_ptr<FaultyFileOps> ops = std::make_shared<FaultyFileOps>();
    std::unique_ptr<platform::DirectoryStorage> disk;
    std::unique_ptr<FaultyStorage> storage;
};

}  // namespace kelvorn::testing
