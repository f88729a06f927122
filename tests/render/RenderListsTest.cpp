// The scene's renderer lists: static pieces reach the batches when made, moved, switched or
// freed, and a frame that changes nothing rebuilds nothing and looks at nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLists.h"

namespace {

// The members are public because the change functions in the case tables are lambdas that reach
// them through a RenderListsTest reference; protected access would not compile there.
class RenderListsTest : public ::testing::Test {
public:
    // Also called by hand at the start of each case, so it must leave nothing over: the old
    // pointers in pieces refer to a scene that SetScene replaces.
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
            // Set before the first Update reads the renderer, so no MarkChanged is needed here.
            r.isStatic = true;
            pieces.push_back(&r);
        }
        mover = &scene().CreateObject("Mover");
        moverRenderer = &mover->AddComponent<tv::MeshRenderer>();
        // Update returns the number of chunks it rebuilt: one for x = 0 to 2, one for x = 100.
        // Running it here also uses up the changes made by the setup, so later counts show only
        // what a test did.
        ASSERT_EQ(lists().Update(), 2);
    }

    tv::Scene& scene() { return *engine.scene(); }
    tv::RenderLists& lists() { return scene().System<tv::RenderLists>(); }
    // Counts what the batches really hold, at two triangles to a square face.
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

    // The engine owns the scene and everything in it. The pointers below are borrowed and go stale
    // when their object is freed or the next SetScene runs.
    tv::Engine engine;
    tv::SceneObject* ground = nullptr;
    tv::SceneObject* mover = nullptr;
    tv::MeshRenderer* moverRenderer = nullptr;
    std::vector<tv::MeshRenderer*> pieces;
};

TEST_F(RenderListsTest, StaticPiecesAreBatchedAndTheRestListedAsMoving) {
    // Where two cubes touch, both touching faces are dropped: three cubes have 18 faces, less 2 x
    // 2 at the two joints, which leaves 14.
    EXPECT_EQ(lists().staticCount(), 4u);
    // A row of three shares two faces inside; the far one shows all six.
    EXPECT_EQ(Faces(), 14u + 6u);
    EXPECT_TRUE(IsMoving(moverRenderer));
    EXPECT_FALSE(IsMoving(pieces[0]));
}

TEST_F(RenderListsTest, NothingChangedOrOnlyMovingThingsMovedRebuildsNothing) {
    // SetUp has already taken in every change so far, so there must be nothing left to do.
    EXPECT_EQ(lists().Update(), 0);
    mover->transform().SetPosition({5, 5, 5});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(lists().Update(), 0);
}

TEST_F(RenderListsTest, EveryChangeToWhatIsDrawnRebuildsItsChunk) {
    // Taking the middle piece out leaves two cubes that no longer touch, so 12 faces instead of
    // 14, plus 6 for the far one; if it is only moved, its own 6 are added. Moving the parent
    // keeps all 20, so there the rebuild count is what shows the change.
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
             // visible is a plain field that tells nobody when it is written, so the notice has to
             // follow. The transform, SetActive and Destroy cases need no such call.
             f.pieces[1]->visible = false;
             f.pieces[1]->MarkChanged();
         },
         12u + 6u},
        {"a piece added",
         [](RenderListsTest& f) {
             // Touches the piece at x = 2 and makes a row of four: 24 faces less 3 joints x 2 =
             // 18.
             tv::SceneObject& o = f.scene().CreateObject("New", f.ground);
             o.transform().SetLocalPosition({3, 0, 0});
             o.AddComponent<tv::MeshRenderer>().isStatic = true;
         },
         18u + 6u},
    };
    for (const auto& c : cases) {
        SetUp();
        c.change(*this);
        // Objects marked by Destroy are freed in the frame, so the lists must cope with a piece
        // that is already gone.
        engine.RunFrame(1.0f / 60.0f);
        // A lower bound, because the number of chunks depends on the case: moving the parent
        // touches both, hiding one piece touches its own.
        EXPECT_GE(lists().Update(), 1) << c.what;
        EXPECT_EQ(Faces(), c.faces) << c.what;
    }
}

// A piece keeps its layer in its chunk's batches, so a camera that shows some layers only draws
// it by the layer it is on now.
TEST_F(RenderListsTest, APieceMovedToAnotherLayerIsDrawnInThatLayersBatch) {
    pieces[1]->object().SetLayer(5);
    // The layer change must reach the lists without a frame in between, and the far chunk must be
    // left alone.
    EXPECT_EQ(lists().Update(), 1);
    size_t onFive = 0;
    for (const auto& [key, chunk] : lists().batcher().chunks()) {
        for (const auto& b : chunk.batches) {
            if (b.layer == 5) onFive += b.mesh.TriangleCount() / 2;
        }
    }
    // Neighbours hide each other's faces whatever their layers, so the middle piece shows 6 - 2 =
    // 4. If layers were kept apart in this, it would show 6 and the total would be 24.
    EXPECT_EQ(onFive, 4u) << "the middle piece's four open faces";
    EXPECT_EQ(Faces(), 20u);
}

TEST_F(RenderListsTest, APieceSwitchedBackOnIsDrawnAgain) {
    pieces[1]->object().SetActive(false);
    // Rebuilds without the piece first. Without this call the off and on would cancel out before
    // the lists looked, and the return would not be tested.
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

// Every moving renderer's reading is what reading it afresh would give.
::testing::AssertionResult ReadingsAreFresh(const tv::RenderLists& lists) {
    // Counted here from the renderers themselves, to be held against the lists' own running count
    // at the end.
    size_t shown = 0;
    // moving(), movingBounds() and movingPieces() run in parallel: place i is the same renderer in
    // each. Code that removes or swaps an entry must do so in all of them.
    for (size_t i = 0; i < lists.moving().size(); ++i) {
        const tv::MeshRenderer& r = *lists.moving()[i];
        const tv::SceneObject& o = r.object();
        const tv::MovingBound& b = lists.movingBounds()[i];
        const tv::MovingPiece& p = lists.movingPieces()[i];
        // A renderer whose object is marked for destruction counts as hidden even before it is
        // freed.
        const bool showing = r.visible && r.IsActive() && !o.IsDestroyed();
        if (b.shown != showing) {
            return ::testing::AssertionFailure() << o.Path() << (showing ? " is left hidden" : " is still shown");
        }
        // The rest of a hidden renderer's reading may be old; it has to be right again once the
        // renderer is shown.
        if (!showing) continue;
        ++shown;
        const tv::Mat4 world = o.transform().LocalToWorld();
        // Compared exactly, without a tolerance, so a matrix kept or put together by a shortcut
        // must equal LocalToWorld to the last bit. The centre is the matrix's translation column.
        if (p.world != world || b.centre != tv::Vec3(world[3])) {
            return ::testing::AssertionFailure() << o.Path() << " is drawn where it was, not where it is";
        }
        if (b.layer != o.layer()) return ::testing::AssertionFailure() << o.Path() << " keeps its old layer";
        // The material is compared by address, so another material with equal values still counts
        // as a change.
        if (p.material != r.material.get() || p.color != r.color || p.shape != static_cast<uint8_t>(r.shape)) {
            return ::testing::AssertionFailure() << o.Path() << " keeps its old look";
        }
    }
    if (shown != lists.shownCount()) {
        return ::testing::AssertionFailure() << lists.shownCount() << " counted as shown, " << shown << " are";
    }
    // The cull's copy: the same bounds, the layer as a bit while shown, hidden places after.
    const tv::MovingCull& cull = lists.movingCull();
    // The places are filled up to a multiple of four: five renderers need at least eight.
    if (cull.layerBit.size() % 4 != 0 || cull.layerBit.size() < lists.moving().size()) {
        return ::testing::AssertionFailure() << "the cull holds " << cull.layerBit.size() << " places";
    }
    for (size_t i = 0; i < cull.layerBit.size(); ++i) {
        const bool listed = i < lists.moving().size();
        const tv::MovingBound b = listed ? lists.movingBounds()[i] : tv::MovingBound{};
        // Layer 5 gives 1 << 5 = 32. A hidden or filler place has 0, which matches no layer mask,
        // so its position and radius need not be kept up to date and are not compared.
        const uint32_t bit = b.shown ? 1u << b.layer : 0u;
        if (cull.layerBit[i] != bit || (b.shown && (cull.x[i] != b.centre.x || cull.y[i] != b.centre.y ||
                                                     cull.z[i] != b.centre.z || cull.radius[i] != b.radius))) {
            return ::testing::AssertionFailure() << "the cull's place " << i << " differs from the bounds";
        }
    }
    return ::testing::AssertionSuccess();
}

// Moving renderers are read again only when told of a change; whatever the change, the
// reading the drawer uses must match the renderer, in the frame of the change.
TEST_F(RenderListsTest, MovingRenderersAreDrawnAsTheyAreAfterEveryKindOfChange) {
    // Pointers into the scene of the case being run; they are filled in again after each SetUp.
    struct World {
        tv::SceneObject* holder = nullptr;
        tv::SceneObject* arm = nullptr;
        tv::SceneObject* other = nullptr;
        tv::SceneObject* body = nullptr;
        // The falling body's model, and a second part of it.
        tv::SceneObject* model = nullptr;
        // Starts without a renderer, so that cases can add one while the body is already falling.
        tv::SceneObject* part = nullptr;
        tv::MeshRenderer* armRenderer = nullptr;
    };
    const struct {
        const char* what;
        std::function<void(RenderListsTest&, World&)> change;
        // A second change after the first was read (null: none).
        std::function<void(RenderListsTest&, World&)> then;
    } cases[] = {
        {"moved itself", [](RenderListsTest& f, World&) { f.mover->transform().SetPosition({3, 4, 5}); }, nullptr},
        {"its parent moved and turned",
         [](RenderListsTest&, World& w) {
             w.holder->transform().SetPosition({-2, 1, 7});
             w.holder->transform().SetEulerAngles({0, 40, 0});
         },
         nullptr},
        {"its parent scaled", [](RenderListsTest&, World& w) { w.holder->transform().SetLocalScale({2, 2, 2}); }, nullptr},
        {"moved by physics (falling)", [](RenderListsTest&, World&) {}, nullptr},
        {"disabled", [](RenderListsTest& f, World&) { f.moverRenderer->SetEnabled(false); }, nullptr},
        {"disabled and enabled again", [](RenderListsTest& f, World&) { f.moverRenderer->SetEnabled(false); },
         [](RenderListsTest& f, World&) { f.moverRenderer->SetEnabled(true); }},
        {"its object switched off", [](RenderListsTest& f, World&) { f.mover->SetActive(false); }, nullptr},
        {"its parent switched off and moved, then on",
         [](RenderListsTest&, World& w) {
             // The move happens while the arm is hidden. When the holder comes back on, the arm
             // must be read at the new place, not where it was last shown.
             w.holder->SetActive(false);
             w.holder->transform().SetPosition({9, 9, 9});
         },
         [](RenderListsTest&, World& w) { w.holder->SetActive(true); }},
        {"its parent marked for destruction", [](RenderListsTest& f, World& w) { f.scene().Destroy(*w.holder); },
         nullptr},
        {"hidden, with a notice",
         [](RenderListsTest& f, World&) {
             f.moverRenderer->visible = false;
             f.moverRenderer->MarkChanged();
         },
         nullptr},
        {"given a material and a shape, with a notice",
         [](RenderListsTest&, World& w) {
             w.armRenderer->material = std::make_shared<tv::Material>();
             w.armRenderer->shape = tv::MeshShape::Sphere;
             w.armRenderer->MarkChanged();
         },
         nullptr},
        {"moved to another layer", [](RenderListsTest&, World& w) { w.arm->SetLayer(5); }, nullptr},
        {"moved under a new parent, which then moves",
         [](RenderListsTest&, World& w) { w.arm->SetParent(w.other); },
         [](RenderListsTest&, World& w) { w.other->transform().SetPosition({0, 6, 0}); }},
        {"another moving renderer freed", [](RenderListsTest& f, World&) { f.scene().Destroy(*f.mover); },
         [](RenderListsTest&, World& w) { w.holder->transform().SetPosition({1, 1, 1}); }},
        {"its parent moved and it recoloured, with a notice, in one frame",
         [](RenderListsTest&, World& w) {
             // Two kinds of change land before one Update; handling the one must not drop the
             // other.
             w.holder->transform().SetPosition({2, 3, 0});
             w.armRenderer->color = {0.1f, 0.9f, 0.2f, 1.0f};
             w.armRenderer->MarkChanged();
         },
         nullptr},
        {"hidden with a notice and its parent moved, then shown with a notice",
         [](RenderListsTest&, World& w) {
             w.armRenderer->visible = false;
             w.armRenderer->MarkChanged();
             // The holder moves while the arm is hidden, and later only the arm's own notice
             // arrives. Showing it must therefore read its place again as well as its visibility.
             w.holder->transform().SetPosition({-3, 2, 1});
         },
         [](RenderListsTest&, World& w) {
             w.armRenderer->visible = true;
             w.armRenderer->MarkChanged();
         }},
        {"made static", [](RenderListsTest&, World& w) {
             // The arm leaves the moving list here, so the holder's later move must not be written
             // to a list place the arm no longer has.
             w.armRenderer->isStatic = true;
             w.armRenderer->MarkChanged();
         },
         [](RenderListsTest&, World& w) { w.holder->transform().SetPosition({4, 0, 0}); }},
        // The falling body has moved in every frame by the second change, so what is found
        // below it has been kept: each of these changes what is there to find.
        {"a part given a renderer under the falling body",
         [](RenderListsTest&, World&) {},
         [](RenderListsTest&, World& w) { w.part->AddComponent<tv::MeshRenderer>(); }},
        {"moved itself while its parent stood, then its parent moved",
         [](RenderListsTest&, World& w) { w.holder->transform().SetPosition({1, 2, 3}); },
         [](RenderListsTest& f, World& w) {
             // The holder moves, then the arm moves by itself in a frame where the holder stands
             // still, then the holder moves again. A place relative to the holder kept from the
             // first move would be wrong by the last. The frames run inside this change because
             // each step has to be read before the next.
             w.holder->transform().SetPosition({2, 2, 3});
             f.engine.RunFrame(1.0f / 60.0f);
             f.lists().Update();
             w.arm->transform().SetLocalPosition({0, 3, 0});
             w.arm->transform().SetLocalScale({1, 2, 1});
             f.engine.RunFrame(1.0f / 60.0f);
             f.lists().Update();
             w.holder->transform().SetPosition({3, 2, 3});
         }},
        {"the falling body's model turned by itself",
         [](RenderListsTest&, World&) {},
         [](RenderListsTest&, World& w) { w.model->transform().SetLocalEulerAngles({0, 30, 10}); }},
        {"a second renderer on the falling body's model",
         [](RenderListsTest&, World&) {},
         [](RenderListsTest&, World& w) { w.model->AddComponent<tv::MeshRenderer>().shape = tv::MeshShape::Sphere; }},
        {"a part with a renderer made under the falling body",
         [](RenderListsTest&, World&) {},
         [](RenderListsTest& f, World& w) {
             tv::SceneObject& extra = f.scene().CreateObject("Extra", w.model);
             extra.transform().SetLocalPosition({0, 0, 1});
             extra.AddComponent<tv::MeshRenderer>();
         }},
        {"a renderer moved under the falling body",
         [](RenderListsTest&, World&) {},
         [](RenderListsTest&, World& w) { w.arm->SetParent(w.model, false); }},
        {"a part with a renderer moved from the falling body to a still holder",
         [](RenderListsTest&, World& w) { w.part->AddComponent<tv::MeshRenderer>(); },
         [](RenderListsTest&, World& w) { w.part->SetParent(w.holder); }},
        {"a hidden part under the falling body shown",
         [](RenderListsTest&, World& w) {
             // The renderer is below the falling body but hidden when the body's parts are first
             // gathered, so showing it has to bring it in.
             auto& r = w.part->AddComponent<tv::MeshRenderer>();
             r.visible = false;
             r.MarkChanged();
         },
         [](RenderListsTest&, World& w) {
             auto* r = w.part->GetComponent<tv::MeshRenderer>();
             r->visible = true;
             r->MarkChanged();
         }},
        {"a part under the falling body switched off and on",
         [](RenderListsTest&, World& w) { w.part->AddComponent<tv::MeshRenderer>(); },
         [](RenderListsTest&, World& w) {
             // Off and on again before the next Update: the end state equals the start, but both
             // notices arrive and the part must stay shown.
             w.part->SetActive(false);
             w.part->SetActive(true);
         }},
        {"a renderer below the falling body freed, its list place taken by another",
         [](RenderListsTest& f, World& w) {
             w.part->AddComponent<tv::MeshRenderer>();
             // A second renderer that can take over the freed part's place in the list. If the
             // body's parts were kept by place alone, the fall would then be written to this one.
             f.scene().CreateObject("Late").AddComponent<tv::MeshRenderer>();
         },
         [](RenderListsTest& f, World& w) { f.scene().Destroy(*w.part); }},
        {"a moving renderer below the falling body made static",
         [](RenderListsTest&, World& w) { w.part->AddComponent<tv::MeshRenderer>(); },
         [](RenderListsTest&, World& w) {
             // The object stays below the falling body while its renderer leaves the moving list,
             // so it must also go from what is kept for the body.
             auto* r = w.part->GetComponent<tv::MeshRenderer>();
             r->isStatic = true;
             r->MarkChanged();
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        World w;
        w.holder = &scene().CreateObject("Holder");
        w.arm = &scene().CreateObject("Arm", w.holder);
        w.arm->transform().SetLocalPosition({0.5f, 1, 0});
        w.armRenderer = &w.arm->AddComponent<tv::MeshRenderer>();
        w.other = &scene().CreateObject("Other");
        w.other->transform().SetPosition({-5, 0, 0});
        w.body = &scene().CreateObject("Body");
        w.body->transform().SetPosition({0, 20, 0});
        // With a collider and a rigid body, physics moves this object every frame without the test
        // touching its transform. The model and the part below it must follow.
        w.body->AddComponent<tv::SphereCollider>();
        w.body->AddComponent<tv::RigidBody>();
        tv::SceneObject& model = scene().CreateObject("Model", w.body);
        model.transform().SetLocalPosition({0, 0.5f, 0});
        model.AddComponent<tv::MeshRenderer>();
        w.model = &model;
        w.part = &scene().CreateObject("Part", &model);
        w.part->transform().SetLocalPosition({0.25f, 0.5f, 0});
        // The lists need one full reading before the change. Otherwise the first reading would
        // pick the change up and the case would prove nothing about notices.
        engine.RunFrame(1.0f / 60.0f);
        lists().Update();
        // The model's own position, not the body's, so the check at the end also shows that a
        // child is carried along.
        const tv::Vec3 bodyWas = model.transform().position();
        ASSERT_TRUE(ReadingsAreFresh(lists())) << c.what << ", before the change";

        c.change(*this, w);
        // No frame runs between the change and this Update: the reading must already be right for
        // the frame being drawn.
        lists().Update();
        EXPECT_TRUE(ReadingsAreFresh(lists())) << c.what << ", in the frame of the change";
        // Several frames, because objects marked for destruction are freed in them and the falling
        // body moves on, which tests whatever the lists keep from one frame to the next.
        for (int frame = 0; frame < 3; ++frame) {
            engine.RunFrame(1.0f / 60.0f);
            lists().Update();
            EXPECT_TRUE(ReadingsAreFresh(lists())) << c.what << ", frame " << frame + 1 << " after";
        }
        // A null entry in the table becomes an empty std::function, which tests false here.
        if (c.then) {
            c.then(*this, w);
            for (int frame = 0; frame < 3; ++frame) {
                engine.RunFrame(1.0f / 60.0f);
                lists().Update();
                EXPECT_TRUE(ReadingsAreFresh(lists())) << c.what << ", frame " << frame + 1 << " after the second change";
            }
        }
        // Guards the test itself: were the body at rest, the cases about falling would pass
        // without checking anything.
        EXPECT_LT(model.transform().position().y, bodyWas.y - 0.01f) << "the body falls meanwhile";
    }
}

TEST_F(RenderListsTest, AStaticPieceMovedUnderANewParentFollowsThatParent) {
    tv::SceneObject& other = scene().CreateObject("Other");
    pieces[3]->object().SetParent(&other);
    engine.RunFrame(1.0f / 60.0f);
    // Takes in the change of parent, so that the rebuild expected below can come only from moving
    // the new parent.
    lists().Update();
    // The far piece's chunk is rebuilt when its new parent moves, and it moves along.
    other.transform().SetPosition({0, 50, 0});
    engine.RunFrame(1.0f / 60.0f);
    EXPECT_GE(lists().Update(), 1);
    bool found = false;
    for (const auto& [key, chunk] : lists().batcher().chunks()) {
        // key[1] is the chunk's index in height. The other pieces stay at y = 0, so a chunk at 1
        // or above must hold the one lifted by 50.
        if (key[1] >= 1) found = true;
    }
    EXPECT_TRUE(found) << "the piece's batch moved up with its new parent";
}

}  // namespace
