// Points the local store at a scratch folder for the whole test run and
// prints the debug trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/engine.h"
#include "platform/store.h"
#include "tests/test_support.h"

const std::string& testStoreFolder() {
    static const std::string dir =
        (std::filesystem::temp_directory_path() / ("nuvo-tests-" + std::to_string(::getpid())))
            .string();
    return dir;
}

namespace {

class StoreEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::filesystem::create_directories(testStoreFolder());
        plat::LocalStore::setFolder(testStoreFolder());
        plat::setDebugTrace(true);  // the suites read the trace on stderr
    }
    void TearDown() override { std::filesystem::remove_all(testStoreFolder()); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new StoreEnvironment);

}  // namespace
