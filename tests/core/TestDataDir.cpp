// Gives every test process a data directory of its own, so tests that save run side by side
// under ctest -j without sharing a preferences file. The directory is removed at the end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

class OwnDataDir : public ::testing::Environment {
public:
    void SetUp() override {
        const char* base = std::getenv("THORNVALE_DATA_DIR");
        const std::filesystem::path root =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path() / "thornvale-tests";
        dir_ = (root / ("run-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(dir_);
        setenv("THORNVALE_DATA_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::string dir_;
};

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new OwnDataDir);

}  // namespace
