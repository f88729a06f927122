// The phone build's wall: the GL API and paths outside the data directory stay in platform/sdl.
// The real tree is checked, and small trees show the check finding what it should, and only that.
#include <gtest/gtest.h>

#include <unistd.h>

#include "portability/PortableSource.h"

namespace {

namespace fs = std::filesystem;

TEST(PortableSource, NothingOutsideTheFrontEndUsesGlOrMachinePaths) {
    const std::vector<portable::Finding> findings = portable::Scan(TV_SOURCE_DIR);
    EXPECT_TRUE(findings.empty()) << portable::Describe(findings);
}

TEST(PortableSource, TheCheckFindsEachKindAndSparesTheFrontEnd) {
    const fs::path root = fs::temp_directory_path() / ("tv-portable-" + std::to_string(::getpid()));
    const struct {
        const char* file;
        const char* code;
        const char* rule;  // null: nothing to find
    } cases[] = {
        {"game/A.cpp", "#include <GL/gl.h>", "GL header"},
        {"world/B.cpp", "#include <GLES3/gl3.h>", "GL header"},
        {"platform/render/C.cpp", "void F() { glBegin(GL_TRIANGLES); }", "GL call"},
        {"ui/D.cpp", "int mode = GL_QUADS;", "GL desktop constant"},
        {"player/E.cpp", "std::ofstream out(\"/tmp/save.json\");", "absolute path"},
        {"app/F.cpp", "std::string p = \"~/.thornvale\";", "absolute path"},
        {"creatures/G.cpp", "auto t = std::filesystem::temp_directory_path();", "temporary or working directory"},
        {"platform/core/H.cpp", "const char* h = std::getenv(\"HOME\");", "environment path"},
        // Where the same things are fine, or are not code at all.
        {"platform/sdl/I.cpp", "#include <GL/gl.h>\nvoid F() { glPolygonMode(0, 0); getenv(\"HOME\"); }", nullptr},
        {"platform/store/DataDir.cpp", "std::string v = std::getenv(\"XDG_DATA_HOME\");", nullptr},
        {"game/J.cpp", "// glBegin() was the old way; see /tmp for nothing\nint x = 1;", nullptr},
        {"game/K.cpp", "/* glEnd();\n   getenv(\"HOME\"); */\nint y = 2;", nullptr},
        {"game/L.cpp", "std::string path = dataDir + \"/settings.json\"; // not /tmp", nullptr},
        {"tests/M.cpp", "#include <GL/gl.h>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.code);
        fs::remove_all(root);
        fs::create_directories((root / c.file).parent_path());
        std::ofstream(root / c.file) << c.code << "\n";
        const std::vector<portable::Finding> found = portable::Scan(root);
        if (!c.rule) {
            EXPECT_TRUE(found.empty()) << portable::Describe(found);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << portable::Describe(found);
        EXPECT_EQ(found[0].rule, c.rule);
        EXPECT_EQ(found[0].file, c.file);
    }
    fs::remove_all(root);
}

}  // namespace
