#pragma once
// An assets folder of its own for one test: files written from a few lines of JSON, the
// asset cache emptied before and after, the real folder restored at the end.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"

namespace scenetest {

class TempAssets {
public:
    TempAssets() : saved_(tv::AssetFiles::Root()) {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tv-scene-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(root_);
        tv::AssetFiles::SetRoot(root_.string());
        tv::Assets::ClearCache();
    }
    ~TempAssets() {
        tv::Assets::ClearCache();
        tv::AssetFiles::SetRoot(saved_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void Write(const std::string& path, const std::string& text) const {
        const auto full = root_ / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }

private:
    std::string saved_;
    std::filesystem::path root_;
};

}  // namespace scenetest
