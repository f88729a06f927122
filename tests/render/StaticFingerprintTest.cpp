// The summary that lets the front end skip regrouping static pieces: it holds still while
// nothing static changes, and moves with every change that alters what the batches draw.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatcher.h"

namespace {

// Takes the fingerprint of a scene, changes something, runs a frame and takes it again. The scene
// holds three static pieces under one parent and a mover that is not static, so a change can reach
// the pieces directly, through their parent, or not at all. SetUp is public and can be run again:
// it replaces the scene and refills the pointers, which are valid only for the scene they came
// from.
class StaticFingerprint : public ::testing::Test {
public:
    void SetUp() override {
        tv::Time::Reset();
        // On a second run these point into the scene about to be replaced.
        pieces.clear();
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        ground = &scene().CreateObject("Ground");
        for (int i = 0; i < 3; ++i) {
            tv::SceneObject& piece = scene().CreateObject("Piece", ground);
            // Placed relative to the ground, so moving the ground moves each piece without
            // touching its own transform.
            piece.transform().SetLocalPosition({static_cast<float>(i), 0, 0});
            auto& r = piece.AddComponent<tv::MeshRenderer>();
            r.isStatic = true;
            pieces.push_back(&r);
        }
        tv::SceneObject& mover = scene().CreateObject("Mover");
        mover.AddComponent<tv::MeshRenderer>();
        this->mover = &mover;
        // A first frame lets the new scene settle before a test reads its starting fingerprint.
        engine.RunFrame(1.0f / 60.0f);
    }

    tv::Scene& scene() { return *engine.scene(); }
    // Gathers the renderers afresh on each call, so pieces added or destroyed since the last one
    // are accounted for.
    uint64_t Now() { return tv::StaticBatcher::Fingerprint(tv::MeshRenderer::InScene(scene()), scene().structureVersion()); }

    tv::Engine engine;
    tv::SceneObject* ground = nullptr;
    tv::SceneObject* mover = nullptr;
    std::vector<tv::MeshRenderer*> pieces;
};

TEST_F(StaticFingerprint, HoldsStillWhileOnlyMovingThingsMove) {
    const uint64_t before = Now();
    engine.RunFrame(1.0f / 60.0f);
    mover->transform().SetPosition({5, 5, 5});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(Now(), before);
}

TEST_F(StaticFingerprint, ChangesWithEveryChangeToWhatIsDrawn) {
    // The changes take the fixture as a parameter, so they act on the pieces of the latest SetUp.
    const struct {
        const char* what;
        std::function<void(StaticFingerprint&)> change;
    } cases[] = {
        {"a piece moved", [](StaticFingerprint& f) { f.pieces[1]->transform().SetLocalPosition({1, 1, 0}); }},
        {"its parent moved", [](StaticFingerprint& f) { f.ground->transform().SetPosition({0, 2, 0}); }},
        {"a colour", [](StaticFingerprint& f) { f.pieces[0]->color = {1, 0, 0, 1}; }},
        {"a material", [](StaticFingerprint& f) { f.pieces[2]->material = std::make_shared<tv::Material>(); }},
        {"a shape", [](StaticFingerprint& f) { f.pieces[0]->shape = tv::MeshShape::Sphere; }},
        {"a piece freed", [](StaticFingerprint& f) { f.scene().Destroy(f.pieces[0]->object()); }},
        {"a piece added",
         [](StaticFingerprint& f) {
             f.scene().CreateObject("New", f.ground).AddComponent<tv::MeshRenderer>().isStatic = true;
         }},
    };
    for (const auto& c : cases) {
        // Starts each case from a fresh scene; otherwise a destroyed piece or an earlier move
        // would carry over into the next one.
        SetUp();
        const uint64_t before = Now();
        c.change(*this);
        // The frame comes before the second reading, as it would in a running game, so a destroyed
        // piece is judged after the scene has had its turn.
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_NE(Now(), before) << c.what;
    }
}

}  // namespace
