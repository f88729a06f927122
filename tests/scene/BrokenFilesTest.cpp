/*
 * Feeds the scene loader damaged scenes, templates, includes and spliced files, and checks both
 * the message and what is left standing afterwards. The table `kBroken` holds the inputs; one test
 * writes each row to disk and loads it twice over a running scene, first with an error string and
 * then without. The first load must hand the message back quietly, while the second must log one
 * warning and ask the engine to quit. Either way the running scene has to survive. A second test
 * covers start-up, where there is no earlier scene to fall back on and the engine must be left
 * with an empty one.
 */
#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include <map>

#include "TempAssets.h"
#include "TestComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneLoader.h"

namespace scenetest {
namespace {

// One row of the table: the files to write and the message that loading "bad" must produce.
struct Broken {
    const char* what;
    // Extra files beside scenes/bad.json.
    std::map<std::string, std::string> others;
    // Null means that scenes/bad.json is not written at all, which is how the missing scene is
    // tested.
    const char* scene;
    // The one message, in full or its telling part.
    const char* message;
};

// A message usually reads file, object path, field, reason. For `"counts": [1, 2.5]` on object A
// the place is `A: TestFields.counts[1]`, with list positions counted from 0. A fault in a
// template is reported behind the field that refers to it, so both files are named. A fault in an
// included or spliced file starts with that file's own name instead, and for a spliced value the
// object and field that took it follow. A file that cannot be read has no object path when it is
// the scene itself or an include.
const Broken kBroken[] = {
    {"bad JSON", {}, R"({"objects": [{"name": "A",}]})", "scenes/bad.json: bad JSON: parse error at line 1, column"},
    {"no such scene", {}, nullptr, "cannot read \"scenes/bad.json\": no such file"},
    {"unknown type", {}, R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
     "scenes/bad.json: A/B: unknown component type \"Nope\""},
    {"unknown field", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "cuont": 1}]}]})",
     "scenes/bad.json: A: TestFields.cuont: unknown field"},
    {"unknown enum name", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "kind": "Spoon"}]}]})",
     "scenes/bad.json: A: TestFields.kind: unknown value \"Spoon\""},
    {"unknown enum value", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "kind": 9}]}]})",
     "scenes/bad.json: A: TestFields.kind: unknown value 9"},
    {"wrong value type", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "count": "seven"}]}]})",
     "scenes/bad.json: A: TestFields.count: expected a whole number, found a text"},
    {"wrong type in a list", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "counts": [1, 2.5]}]}]})",
     "scenes/bad.json: A: TestFields.counts[1]: expected a whole number, found a number"},
    {"unknown object path", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "target": "A/Gone"}]}]})",
     "scenes/bad.json: A: TestFields.target: no object at \"A/Gone\""},
    {"object lacks the component", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "buddy": "B"}]}, {"name": "B"}]})",
     "scenes/bad.json: A: TestFields.buddy: the object at \"B\" has no component of the field's type"},
    {"unknown handler", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "onClick": ["A", "Missing"]}]}]})",
     "scenes/bad.json: A: TestFields.onClick: no component of \"A\" has a handler \"Missing\""},
    {"missing template", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "anyTemplate": "templates/Gone"}]}]})",
     "scenes/bad.json: A: TestFields.anyTemplate: cannot read \"templates/Gone.json\": no such file"},
    {"broken template", {{"templates/T.json", R"({"name": "T", "components": [{"type": "TestFields", "speed": true}]})"}},
     R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "anyTemplate": "templates/T"}]}]})",
     "scenes/bad.json: A: TestFields.anyTemplate: templates/T.json: T: TestFields.speed: expected a number, found a boolean"},
    {"missing include", {}, R"({"include": ["scenes/none"], "objects": []})", "cannot read \"scenes/none.json\": no such file"},
    {"bad object in an include", {{"scenes/inc.json", R"({"objects": [{"name": "I", "layer": 40}]})"}},
     R"({"include": ["scenes/inc"], "objects": []})", "scenes/inc.json: I: layer: layer 40 is not 0 to 31"},
    {"bad value in a spliced file", {{"data/e.json", R"([{"id": 1}, {"id": "two"}])"}},
     R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "entries": {"$include": "data/e.json"}}]}]})",
     "data/e.json: A: TestFields.entries[1].id: expected a whole number, found a text"},
    {"missing spliced file", {}, R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "entries": {"$include": "data/x.json"}}]}]})",
     "scenes/bad.json: A: TestFields.entries: cannot read \"data/x.json\": no such file"},
    {"included twice", {{"scenes/inc.json", R"({"objects": []})"}}, R"({"include": ["scenes/inc", "scenes/inc.json"]})",
     "scenes/bad.json: include: \"scenes/inc.json\" is included twice"},
    {"unknown object key", {}, R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "scenes/bad.json: A: postion: unknown key"},
    {"object without a name", {}, R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
     "scenes/bad.json: A: name: every object needs a \"name\" text"},
    {"bad rotation", {}, R"({"objects": [{"name": "A", "rotation": [0, 90]}]})",
     "scenes/bad.json: A: rotation: expected Euler angles [x, y, z]"},
    {"component without a type", {}, R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
     "scenes/bad.json: A: components[0]: a component needs a \"type\" text"},
    {"unknown settings section", {}, R"({"settings": {"weather": {}}, "objects": []})",
     "scenes/bad.json: settings: unknown section \"weather\""},
    {"unknown top-level key", {}, R"({"object": []})", "scenes/bad.json: object: unknown key"},
    {"number past the double range", {}, R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})",
     "scenes/bad.json: bad JSON: number overflow parsing '1e400'"},
    {"number past the double range in a template", {{"templates/T.json", R"({"name": "T", "scale": [-1e999, 1, 1]})"}},
     R"({"objects": [{"name": "A", "components": [{"type": "TestFields", "anyTemplate": "templates/T"}]}]})",
     "scenes/bad.json: A: TestFields.anyTemplate: templates/T.json: bad JSON: number overflow parsing '-1e999'"},
};

class BrokenFilesTest : public tvtest::FreshProcessFixture {
protected:
};

// Each row gets its own assets, engine and log. Two rows write different text to templates/T.json,
// and the warning count and the quit flag must start afresh for every row.
TEST_F(BrokenFilesTest, EachGivesOneMessageAndLeavesTheRunningSceneAlone) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.what);
        TempAssets assets;
        for (const auto& [path, text] : b.others) assets.Write(path, text);
        // The check also keeps a null pointer from being passed on as text.
        if (b.scene) assets.Write("scenes/bad.json", b.scene);
        tv::Engine engine;
        // This scene and its object "Keep" are the witnesses: both are looked up again after the
        // two failed loads.
        engine.SetScene(std::make_unique<tv::Scene>("running"));
        engine.scene()->CreateObject("Keep");
        // The one capture spans both loads: it must be empty after the first and hold a single
        // warning after the second.
        tv::LogCapture log;

        std::string error;
        // This call has to come before the one without an error string, because that one leaves a
        // warning in the log and sets `quitRequested`, and the next checks want neither.
        EXPECT_FALSE(tv::SceneLoader::LoadNow("bad", &error));
        // A search rather than a comparison, since some rows give only part of the message; the
        // bad JSON row stops at "column" and leaves the parser's own wording open.
        EXPECT_NE(error.find(b.message), std::string::npos) << "  actual: " << error << "\nexpected: " << b.message;
        EXPECT_TRUE(log.Warnings().empty()) << "the caller took the error";
        EXPECT_FALSE(engine.quitRequested);
        // Without a caller to take it, the failure is one warning and the game stops.
        EXPECT_FALSE(tv::SceneLoader::LoadNow("bad"));
        // The first load added nothing, so this warning comes from the second.
        EXPECT_EQ(log.Warnings().size(), 1u) << "one message";
        EXPECT_TRUE(engine.quitRequested);
        // One frame is run so that a scene change still waiting to happen would show in the checks
        // below.
        engine.RunFrame(1.0f / 60.0f);
        ASSERT_NE(engine.scene(), nullptr);
        EXPECT_EQ(engine.scene()->name(), "running");
        EXPECT_NE(engine.scene()->Find("Keep"), nullptr);
    }
}

// "Fine" is valid and stands before the faulty object, so a loader that added objects as it read
// them would leave one behind. The expected count is 0, in a scene that still exists.
TEST_F(BrokenFilesTest, AtStartUpNothingIsHalfBuilt) {
    TempAssets assets;
    assets.Write("scenes/bad.json", R"({"objects": [{"name": "Fine"}, {"name": "A", "components": [{"type": "Nope"}]}]})");
    tv::Engine engine;
    std::string error;
    EXPECT_FALSE(tv::SceneLoader::StartIn(engine, "bad", error));
    // Compared in full, unlike in the table test, so nothing may be added before or after the
    // message.
    EXPECT_EQ(error, "scenes/bad.json: A: unknown component type \"Nope\"");
    ASSERT_NE(engine.scene(), nullptr);
    EXPECT_EQ(engine.scene()->ObjectCount(), 0u);
}

}  // namespace
}  // namespace scenetest
