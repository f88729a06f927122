// Scene and template files through the asset reader: the input is one JSON file, loaded as a
// scene and built, then cloned as a template into the built scene, each followed by a frame. The other files it may name are the game's own assets.
#include <filesystem>
#include <fstream>
#include <memory>

#include "FuzzHost.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "platform/store/Prefs.h"

namespace tvfuzz {

namespace {
constexpr const char* kName = "fuzz-input";

// An assets folder that is the game's own but for the fuzzed file: every entry links to the
// real one, and scenes/ and templates/ are folders of links with the input beside them.
const std::string& AssetRoot() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        const fs::path real = tv::AssetFiles::Root();
        const fs::path root = fs::path(ScratchDir()) / "assets";
        fs::create_directories(root);
        for (const auto& entry : fs::directory_iterator(real)) {
            const std::string name = entry.path().filename().string();
            if (name == "scenes" || name == "templates") {
                fs::create_directories(root / name);
                for (const auto& inner : fs::directory_iterator(entry.path())) {
                    fs::create_symlink(inner.path(), root / name / inner.path().filename());
                }
            } else {
                fs::create_symlink(entry.path(), root / name);
            }
        }
        tv::AssetFiles::SetRoot(root.string());
        return root.string();
    }();
    return root;
}
}  // namespace

int AssetFile(const uint8_t* data, size_t size) {
    tv::Engine& engine = TheEngine();
    const std::string& root = AssetRoot();
    for (const char* folder : {"/scenes/", "/templates/"}) {
        std::ofstream out(root + folder + kName + ".json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::string templatePath = std::string("templates/") + kName;
    tv::Assets::Forget<tv::Template>(templatePath);

    engine.SetScene(nullptr);
    tv::Time::Reset();
    engine.quitRequested = false;
    tv::SceneData scene;
    std::string error;
    std::unique_ptr<tv::Scene> built;
    if (tv::SceneLoader::Prepare(kName, scene, error)) built = tv::SceneLoader::BuildFrom(scene, error);
    engine.SetScene(built ? std::move(built) : std::make_unique<tv::Scene>("empty"));
    RunFrames(1);
    if (auto templ = tv::Assets::Get<tv::Template>(templatePath, error)) {
        tv::ObjectBuilder::Clone(*engine.scene(), *templ, tv::Vec3(1.0f, 2.0f, 3.0f), tv::IdentityRotation(), nullptr,
                                 &error);
        RunFrames(1);
    }
    engine.SetScene(nullptr);
    tv::Assets::Forget<tv::Template>(templatePath);
    tv::Prefs::CloseShared();
    EmptyDirectory(engine.dataDir);
    return 0;
}

}  // namespace tvfuzz
