// The scene's renderer lists: static pieces reach the batches when made, moved, switched or
// freed, and a frame that changes nothing rebuilds nothing and looks at nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLists.h"

namespace {

class RenderListsTest : public ::testing::Test {
public:
    void SetUp() override {
        tv::Time::Reset();
        pieces.clear();
        engine.SetScene(std::make_unique<tv::Scene>("test"));
        ground = &scene().CreateObject("Ground");
        // Three pieces in one chunk, one far off in another.
        for (float x : {0.0f, 1.0f, 2.0f, 100.0f}) {
            tv::SceneObject& piece = scene().CreateObject("Piece", ground);
            piece.transform().SetLocalPosition({x, 0, 0});
            auto& r = piece.AddComponent<tv::MeshRenderer>();
            r.isStatic = true;
            pieces.push_back(&r);
        }
        mover = &scene().CreateObject("Mover");
        moverRenderer = &mover->AddComponent<tv::MeshRenderer>();
        ASSERT_EQ(lists().Update(), 2);
    }

    tv::Scene& scene() { return *engine.scene(); }
    tv::RenderLists& lists() { return scene().System<tv::RenderLists>(); }
    size_t Faces() {
        size_t triangles = 0;
        for (const auto& [key, chunk] : lists().batcher().chunks()) {
            for (const auto& b : chunk.batches) triangles += b.mesh.TriangleCount();
        }
        return triangles / 2;
    }
    bool IsMoving(const tv::MeshRenderer* r) {
        const auto& m = lists().moving();
        return std::find(m.begin(), m.end(), r) != m.end();
    }

    tv::Engine engine;
    tv::SceneObject* ground = nullptr;
    tv::SceneObject* mover = nullptr;
    tv::MeshRenderer* moverRenderer = nullptr;
    std::vector<tv::MeshRenderer*> pieces;
};

TEST_F(RenderListsTest, StaticPiecesAreBatchedAndTheRestListedAsMoving) {
    EXPECT_EQ(lists().staticCount(), 4u);
    // A row of three shares two faces inside; the far one shows all six.
    EXPECT_EQ(Faces(), 14u + 6u);
    EXPECT_TRUE(IsMoving(moverRenderer));
    EXPECT_FALSE(IsMoving(pieces[0]));
}

TEST_F(RenderListsTest, NothingChangedOrOnlyMovingThingsMovedRebuildsNothing) {
    EXPECT_EQ(lists().Update(), 0);
    mover->transform().SetPosition({5, 5, 5});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(lists().Update(), 0);
}

TEST_F(RenderListsTest, EveryChangeToWhatIsDrawnRebuildsItsChunk) {
    const struct {
        const char* what;
        std::function<void(RenderListsTest&)> change;
        size_t faces;
    } cases[] = {
        {"a piece moved away from the row",
         [](RenderListsTest& f) { f.pieces[1]->transform().SetLocalPosition({1, 5, 0}); }, 12u + 6u + 6u},
        {"the parent moved", [](RenderListsTest& f) { f.ground->transform().SetPosition({0, 2, 0}); }, 20u},
        {"a piece freed", [](RenderListsTest& f) { f.scene().Destroy(f.pieces[1]->object()); }, 12u + 6u},
        {"a piece switched off", [](RenderListsTest& f) { f.pieces[1]->object().SetActive(false); }, 12u + 6u},
        {"the parent switched off", [](RenderListsTest& f) { f.ground->SetActive(false); }, 0u},
        {"a piece hidden",
         [](RenderListsTest& f) {
             f.pieces[1]->visible = false;
             f.pieces[1]->MarkChanged();
         },
         12u + 6u},
        {"a piece added",
         [](RenderListsTest& f) {
             tv::SceneObject& o = f.scene().CreateObject("New", f.ground);
             o.transform().SetLocalPosition({3, 0, 0});
             o.AddComponent<tv::MeshRenderer>().isStatic = true;
         },
         18u + 6u},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(*this);
        engine.RunFrame(1.0f / 60.0f);
        EXPECT_GE(lists().Update(), 1) << c.what;
        EXPECT_EQ(Faces(), c.faces) << c.what;
    }
}

// A piece keeps its layer in its chunk's batches, so a camera that shows some layers only draws
// it by the layer it is on now.
TEST_F(RenderListsTest, APieceMovedToAnotherLayerIsDrawnInThatLayersBatch) {
    pieces[1]->object().SetLayer(5);
    EXPECT_EQ(lists().Update(), 1);
    size_t onFive = 0;
    for (const auto& [key, chunk] : lists().batcher().chunks()) {
        for (const auto& b : chunk.batches) {
            if (b.layer == 5) onFive += b.mesh.TriangleCount() / 2;
        }
    }
    EXPECT_EQ(onFive, 4u) << "the middle piece's four open faces";
    EXPECT_EQ(Faces(), 20u);
}

TEST_F(RenderListsTest, APieceSwitchedBackOnIsDrawnAgain) {
    pieces[1]->object().SetActive(false);
    lists().Update();
    pieces[1]->object().SetActive(true);
    lists().Update();
    EXPECT_EQ(Faces(), 20u);
}

TEST_F(RenderListsTest, FreedMovingRenderersLeaveTheList) {
    scene().Destroy(*mover);
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(lists().moving().empty());
}

}  // namespace
