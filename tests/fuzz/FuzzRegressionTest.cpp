// Every kept crash input and every seed of the fuzz targets, run through the very entry points
// the fuzzers call. A crash, a sanitizer report or a hang fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzHost.h"

namespace {

// Replays stored inputs file by file through the fuzz entry points. Each target's name picks its
// folder under both `regressions` and `corpus`, and also becomes the test's name, so it has to be
// a valid folder name made of letters, digits or underscores. Each file is read whole as bytes and
// passed to `run`, which must return 0.
struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

class FuzzInputs : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzInputs, RunCleanThroughTheirEntryPoint) {
    const Target& t = GetParam();
    int inputs = 0;
    for (const char* folder : {"regressions", "corpus"}) {
        const std::filesystem::path dir = std::filesystem::path(TV_FUZZ_DIR) / folder / t.name;
        // A target may lack one of the two folders; the count at the end fails only when neither
        // gave an input.
        if (!std::filesystem::is_directory(dir)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
        // Directory order is unspecified, so sorting makes each run take the files in the same
        // order.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seeds for " << t.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs,
                         ::testing::Values(Target{"SaveLoad", tvfuzz::SaveLoad}, Target{"StoreFile", tvfuzz::StoreFile},
                                           Target{"AssetFile", tvfuzz::AssetFile},
                                           Target{"ConsoleLines", tvfuzz::ConsoleLines}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
