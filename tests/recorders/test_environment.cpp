#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test process gets a data folder of its own, so that nothing here touches the user's
// and parallel test processes do not meet.
namespace {

class PrivateDataFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::string(ZIDUVO_BUILD_DIR) + "/test-tmp/data-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder_);
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

 private:
  std::string folder_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new PrivateDataFolder);

}  // namespace
