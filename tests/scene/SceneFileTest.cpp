/*
 * Loads small scenes and templates written as JSON by each test and checks the objects that come
 * out. `SceneFileTest` goes through the start-up path: a test writes its files, calls `Start`,
 * then looks objects up by path in the returned scene. `TemplateTest` builds on it but begins with
 * an empty scene, into which templates are loaded and cloned. Files have to be written before the
 * call that reads them. Between them the tests cover field values, references between objects,
 * includes, creation order and template caching.
 */
#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "TempAssets.h"
#include "TestComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/scene/SceneLoader.h"

namespace scenetest {
namespace {

// Shared ground for the scene and template tests: a place for asset files and an engine, both new
// for every test.
class SceneFileTest : public tvtest::FreshProcessFixture {
protected:
    void SetUp() override {
        // The instance is static, so it is cleared here to keep a manager from an earlier test out
        // of this one.
        Manager::instance.Reset();
    }
    // Builds scenes/<name>.json as the engine's scene; fails the test on an error.
    tv::Scene& Start(const std::string& name) {
        std::string error;
        // An `ASSERT` cannot be used in a function that returns a value, so a failure is recorded
        // and the function goes on. The reference stays valid because a failed start leaves the
        // engine with an empty scene.
        EXPECT_TRUE(tv::SceneLoader::StartIn(engine, name, error)) << error;
        return *engine.scene();
    }
    // Declared before the engine, so it is destroyed after it and outlives whatever the engine
    // still holds.
    TempAssets assets;
    tv::Engine engine;
};

TEST_F(SceneFileTest, ObjectsAndEveryKindOfField) {
    assets.Write("materials/Bark.json", R"({"color": "#ff8000", "unlit": true})");
    assets.Write("templates/Pine.json", R"({"name": "Pine", "components": [{"type": "TestMark"}]})");
    // Root refers to "Root/Arm/Hand" and "Other", which both come later in the file. References
    // can therefore be resolved only once the objects they name exist.
    assets.Write("scenes/small.json", R"({
        // Comments are allowed anywhere.
        "objects": [
            {"name": "Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
             "layer": 14, "tag": "ground",
             "components": [{"type": "TestFields", "count": 7, "speed": 2.5, "on": true, "label": "hi",
                             "offset": [1, 0, -1], "turn": {"x": 0, "y": 0, "z": 0, "w": 1},
                             "tint": [1, 0.5, 0, 1], "kind": "Sword", "counts": [1, 2, 3], "pair": [4, 5],
                             "entries": [{"id": 3, "title": "axe"}],
                             "target": "Root/Arm/Hand", "buddy": "Other", "targets": ["Other", "Root/Arm"],
                             "material": "materials/Bark", "marked": "templates/Pine",
                             "onClick": ["Other", "PressButton", 4]}],
             "children": [{"name": "Arm", "active": false, "children": [{"name": "Hand"}]}]},
            {"name": "Other", "components": [{"type": "TestFields", "kind": 1}]}
        ]})");
    tv::Scene& scene = Start("small");
    tv::SceneObject* root = scene.Find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform().localPosition(), tv::Vec3(1, 2, 3));
    // The dot product of two unit quaternions is 1 when they are equal, which allows a small
    // rounding error that a plain comparison would not.
    EXPECT_NEAR(glm::dot(root->transform().localRotation(), tv::EulerRotation({0, 90, 0})), 1.0f, 1e-5f);
    // The file gives the single number 2, which stands for all three axes.
    EXPECT_EQ(root->transform().localScale(), tv::Vec3(2.0f));
    EXPECT_EQ(root->layer(), 14);
    EXPECT_EQ(root->tag, "ground");
    // Arm is found by its path although it is inactive.
    EXPECT_FALSE(scene.Find("Root/Arm")->activeSelf());

    const Fields& f = *root->GetComponent<Fields>();
    EXPECT_EQ(f.count, 7);
    EXPECT_FLOAT_EQ(f.speed, 2.5f);
    EXPECT_TRUE(f.on);
    EXPECT_EQ(f.label, "hi");
    EXPECT_EQ(f.offset, tv::Vec3(1, 0, -1));
    EXPECT_EQ(f.tint, tv::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(f.kind, Kind::Sword);
    EXPECT_EQ(f.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.pair, (std::array<float, 2>{4, 5}));
    ASSERT_EQ(f.entries.size(), 1u);
    EXPECT_EQ(f.entries[0].title, "axe");
    EXPECT_EQ(f.target.Get(), scene.Find("Root/Arm/Hand"));
    // The file names an object, but the field holds that object's component of the field's own
    // type.
    EXPECT_EQ(f.buddy.Get(), scene.Find("Other")->GetComponent<Fields>());
    ASSERT_EQ(f.targets.size(), 2u);
    EXPECT_EQ(f.targets[1].Get(), scene.Find("Root/Arm"));
    ASSERT_TRUE(f.material);
    EXPECT_TRUE(f.material->unlit);
    // The green part of #ff8000 is hex 80, which is 128 of 255, or about 0.502.
    EXPECT_NEAR(f.material->color.g, 128.0f / 255.0f, 1e-6f);
    ASSERT_TRUE(f.marked);
    // A loaded template goes by its asset path without the extension, not by the "Pine" written
    // inside the file.
    EXPECT_EQ(f.marked->name, "templates/Pine");
    // Root gives its kind by name and Other by number; 1 is `PickAxe`.
    EXPECT_EQ(scene.Find("Other")->GetComponent<Fields>()->kind, Kind::PickAxe);

    // The handler is listed as object, handler name and argument, so invoking it on Root must
    // leave the 4 on Other.
    ASSERT_TRUE(f.onClick.Invoke());
    EXPECT_EQ(scene.Find("Other")->GetComponent<Fields>()->lastArgument, 4);
}

TEST_F(SceneFileTest, IncludedFilesAndSplicedValues) {
    assets.Write("data/entries.json", R"([{"id": 1, "title": "log"}, {"id": 2, "title": "stone"}])");
    // Include paths work with or without the extension: this one has it, and the one in with.json
    // does not.
    assets.Write("scenes/parts/hud.json", R"({"include": ["scenes/parts/deep.json"], "objects": [{"name": "HUD"}]})");
    assets.Write("scenes/parts/deep.json", R"({"objects": [{"name": "Deep"}]})");
    // A spliced file holds the bare value that replaces the `$include` object, here one scene
    // object. A file listed under "include" is a whole scene with its own "objects".
    assets.Write("scenes/parts/boss.json", R"({"name": "Boss", "components": [{"type": "TestBoss"}]})");
    assets.Write("scenes/with.json", R"({
        "include": ["scenes/parts/hud"],
        "objects": [
            {"name": "Catalogue", "components": [{"type": "TestFields", "entries": {"$include": "data/entries.json"}}]},
            {"$include": "scenes/parts/boss.json"}
        ]})");
    tv::Scene& scene = Start("with");
    std::vector<std::string> names;
    for (tv::SceneObject* r : scene.roots()) names.push_back(r->name);
    // The file's own objects first, then each include's, depth first.
    EXPECT_EQ(names, (std::vector<std::string>{"Catalogue", "Boss", "HUD", "Deep"}));
    const Fields& f = *scene.Find("Catalogue")->GetComponent<Fields>();
    // Stops the test before the index below could run past the end of a list that was not spliced
    // in.
    ASSERT_EQ(f.entries.size(), 2u);
    EXPECT_EQ(f.entries[1].id, 2);
    EXPECT_NE(scene.Find("Boss")->GetComponent<Boss>(), nullptr);
}

// The boss is listed first and the manager second, yet the boss must have seen the manager, so
// creating components in plain file order would fail here.
TEST_F(SceneFileTest, ManagersAreCreatedBeforeWhatComesAfterThem) {
    assets.Write("scenes/order.json", R"({"objects": [
        {"name": "Game", "components": [{"type": "TestBoss"}]},
        {"name": "Managers", "components": [{"type": "TestManager"}]}]})");
    tv::Scene& scene = Start("order");
    EXPECT_TRUE(scene.Find("Game")->GetComponent<Boss>()->sawManager);
}

class TemplateTest : public SceneFileTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so it is called by hand; without it the static
        // manager would not be reset.
        SceneFileTest::SetUp();
        // `tv::Clone` is given no scene, so the engine needs a current one before a test clones
        // anything.
        engine.SetScene(std::make_unique<tv::Scene>("test"));
    }
};

TEST_F(TemplateTest, ClonesPointAtTheirOwnObjects) {
    // Paths in a template start from its root: "." is the root itself, and "Lid" and "Crate/Lid"
    // both lead to the same child.
    assets.Write("templates/Crate.json", R"({"name": "Crate", "components": [
        {"type": "TestFields", "target": "Lid", "buddy": ".", "targets": [".", "Crate/Lid"]}],
        "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
    auto templ = tv::Assets::Find<tv::Template>("templates/Crate");
    ASSERT_TRUE(templ);
    // Compares the handles, so a second load with equal contents would not pass.
    EXPECT_EQ(templ, tv::Assets::Find<tv::Template>("templates/Crate")) << "loaded once, then cached";
    // Two clones are needed: with one, references shared between all clones would go unnoticed.
    tv::SceneObject* a = tv::Clone(*templ, {5, 0, 0}, tv::IdentityRotation());
    tv::SceneObject* b = tv::Clone(*templ, {-5, 0, 0}, tv::IdentityRotation());
    ASSERT_TRUE(a && b);
    for (tv::SceneObject* clone : {a, b}) {
        const Fields& f = *clone->GetComponent<Fields>();
        EXPECT_EQ(f.target.Get(), clone->FindChild("Lid"));
        EXPECT_EQ(f.buddy.Get(), &f);
        EXPECT_EQ(f.targets[0].Get(), clone);
        EXPECT_EQ(f.targets[1].Get(), clone->FindChild("Lid"));
    }
    // The lid sits at (0, 1, 0) under a clone placed at (-5, 0, 0), which gives (-5, 1, 0).
    EXPECT_EQ(b->FindChild("Lid")->transform().position(), tv::Vec3(-5, 1, 0));
}

// Plain carries the `TestMark` only on its child C, and that is not enough for the field `marked`.
TEST_F(TemplateTest, TypedTemplateFieldsWantTheComponentAtTheRoot) {
    assets.Write("templates/Marked.json", R"({"name": "M", "components": [{"type": "TestMark"}]})");
    assets.Write("templates/Plain.json", R"({"name": "P", "children": [{"name": "C", "components": [{"type": "TestMark"}]}]})");
    struct Case {
        const char* templ;
        bool accepted;
    };
    for (const Case& c : {Case{"templates/Marked", true}, Case{"templates/Plain", false}}) {
        SCOPED_TRACE(c.templ);
        // The holder is put together in code and never loaded from a file, so the field is first
        // checked when it is cloned, and the error arrives through the last argument.
        tv::Template holder("holder", tv::ObjectDesc{.name = "H"});
        holder.root.With({"TestFields", {{"marked", c.templ}}});
        std::string error;
        tv::SceneObject* o = tv::ObjectBuilder::Clone(*engine.scene(), holder, {}, tv::IdentityRotation(), nullptr, &error);
        EXPECT_EQ(o != nullptr, c.accepted) << error;
        if (!c.accepted) {
            // The two parts are checked apart: where the fault lies, then the reason.
            EXPECT_NE(error.find("H: TestFields.marked"), std::string::npos) << error;
            EXPECT_NE(error.find("does not carry"), std::string::npos) << error;
        }
    }
}

// The faulty reference sits on a child, and `Get` alone must report it with the path B/Kid, before
// any clone is asked for.
TEST_F(TemplateTest, ABadTemplateFailsWhenLoadedNotWhenCloned) {
    assets.Write("templates/Broken.json", R"({"name": "B", "children": [{"name": "Kid",
        "components": [{"type": "TestFields", "target": "Nowhere"}]}]})");
    std::string error;
    EXPECT_FALSE(tv::Assets::Get<tv::Template>("templates/Broken", error));
    EXPECT_EQ(error, "templates/Broken.json: B/Kid: TestFields.target: no object at \"Nowhere\"");
    EXPECT_EQ(engine.scene()->ObjectCount(), 0u) << "the check builds into a scratch scene";
}

// Loading Seed meets a reference to Seed while it is still being loaded, and this must end in a
// usable template instead of recursing without end.
TEST_F(TemplateTest, ATemplateMayReferToItself) {
    assets.Write("templates/Seed.json", R"({"name": "Seed", "components": [{"type": "TestFields", "anyTemplate": "templates/Seed"}]})");
    auto templ = tv::Assets::Find<tv::Template>("templates/Seed");
    ASSERT_TRUE(templ);
    tv::SceneObject* o = tv::Clone(*templ, {}, tv::IdentityRotation());
    ASSERT_NE(o, nullptr);
    // The clone's field holds the very template it was made from, not a second copy.
    EXPECT_EQ(o->GetComponent<Fields>()->anyTemplate, templ);
}

}  // namespace
}  // namespace scenetest
