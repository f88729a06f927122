// Chunk meshes of static pieces: which faces survive, and which chunks are rebuilt when.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Primitives.h"
#include "platform/render/StaticBatcher.h"

namespace {

// Feeds lists of static pieces to a StaticBatcher and checks the chunk meshes that come out, then
// checks the primitive shapes themselves. Small helpers make the pieces, and the layouts compare
// how many faces are left. The rebuild fixture starts from a batcher that has already taken in
// four pieces, so each test changes the list, calls Update again and reads how many chunks it
// reports as changed. Update has to be called for a change to show, as the batcher is given the
// whole list each time.
tv::StaticPiece Cube(tv::Vec3 pos, std::shared_ptr<tv::Material> material = nullptr) {
    tv::StaticPiece p;
    p.world = glm::translate(tv::Mat4(1.0f), pos);
    p.material = std::move(material);
    return p;
}

// Counts quads over all chunks, two triangles to a face. Summing across chunks matters for the
// cubes at x = 15 and 16, whose meshes lie in different chunks.
size_t Faces(const tv::StaticBatcher& b) {
    size_t triangles = 0;
    for (const auto& [key, chunk] : b.chunks()) {
        for (const auto& batch : chunk.batches) triangles += batch.mesh.TriangleCount();
    }
    return triangles / 2;
}

struct Layout {
    const char* name;
    std::vector<tv::StaticPiece> pieces;
    size_t faces;
};

// 27 cubes have 162 faces; 54 touching pairs hide two each, which leaves 54, or nine on each of
// the six sides.
std::vector<tv::StaticPiece> Block3() {
    std::vector<tv::StaticPiece> out;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) out.push_back(Cube({x, y, z}));
    return out;
}

// The rotation is multiplied on the right of the translation, so the cube turns about its own
// centre and stays at pos.
tv::StaticPiece Turned(tv::Vec3 pos, float degrees) {
    tv::StaticPiece p = Cube(pos);
    p.world = glm::rotate(p.world, glm::radians(degrees), tv::Vec3(0, 1, 0));
    return p;
}

tv::StaticPiece SeeThrough(tv::Vec3 pos) {
    tv::StaticPiece p = Cube(pos);
    p.color.a = 0.5f;
    return p;
}

TEST(StaticBatcher, KeepsOnlyFacesNotAgainstAnotherOpaquePiece) {
    // Each touching pair of opaque cubes loses two faces, so two cubes go from 12 to 10. The
    // see-through pair loses just one: the opaque cube keeps all 6 and the see-through one keeps
    // 5, giving 11.
    const std::vector<Layout> layouts = {
        {"one cube", {Cube({0, 0, 0})}, 6},
        {"two side by side", {Cube({0, 0, 0}), Cube({1, 0, 0})}, 10},
        {"two stacked", {Cube({0, 0, 0}), Cube({0, 1, 0})}, 10},
        {"corner to corner", {Cube({0, 0, 0}), Cube({1, 1, 0})}, 12},
        {"a 3x3x3 block shows its shell", Block3(), 54},
        {"centres on the half grid", {Cube({0.5f, 0.5f, 0.5f}), Cube({1.5f, 0.5f, 0.5f})}, 10},
        {"across a chunk border", {Cube({15, 0, 0}), Cube({16, 0, 0})}, 10},
        {"quarter turn still hides", {Turned({0, 0, 0}, 90), Cube({1, 0, 0})}, 10},
        {"an eighth turn hides nothing", {Turned({0, 0, 0}, 45), Cube({1, 0, 0})}, 12},
        {"see-through neighbour hides nothing behind it", {SeeThrough({0, 0, 0}), Cube({1, 0, 0})}, 11},
    };
    for (const Layout& l : layouts) {
        tv::StaticBatcher b;
        b.Update(l.pieces);
        EXPECT_EQ(Faces(b), l.faces) << l.name;
    }
}

TEST(StaticBatcher, GroupsByMaterialAndLayerWithinAChunk) {
    auto stone = std::make_shared<tv::Material>();
    auto wood = std::make_shared<tv::Material>();
    std::vector<tv::StaticPiece> pieces{Cube({0, 0, 0}, stone), Cube({2, 0, 0}, stone), Cube({4, 0, 0}, wood)};
    pieces.push_back(Cube({6, 0, 0}, stone));
    // Same material and same chunk as the first two, so the layer alone must split it off: stone,
    // wood and stone on layer 11 make three batches.
    pieces.back().layer = 11;
    tv::StaticBatcher b;
    b.Update(pieces);
    ASSERT_EQ(b.chunks().size(), 1u);
    EXPECT_EQ(b.BatchCount(), 3u);
}

class StaticBatcherRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        material = std::make_shared<tv::Material>();
        // Three chunks in a row along x, and one far away.
        for (int x : {0, 16, 32, 200}) pieces.push_back(Cube({x, 0, 0}, material));
        // One chunk for each piece. The tests below count from this state, so a wrong start stops
        // them here.
        ASSERT_EQ(batcher.Update(pieces), 4);
    }
    std::shared_ptr<tv::Material> material;
    std::vector<tv::StaticPiece> pieces;
    tv::StaticBatcher batcher;
};

TEST_F(StaticBatcherRebuild, NothingChangedRebuildsNothing) { EXPECT_EQ(batcher.Update(pieces), 0); }

TEST_F(StaticBatcherRebuild, RecolouringTheMaterialNeedsNoRebuild) {
    // The colour is changed inside the shared material while the pieces still point to the same
    // one, so the meshes stay valid.
    material->color = {0, 1, 0, 1};
    EXPECT_EQ(batcher.Update(pieces), 0);
}

TEST_F(StaticBatcherRebuild, MovingAPieceRebuildsItsChunkAndTheNeighbours) {
    pieces[1].world = glm::translate(tv::Mat4(1.0f), tv::Vec3(17, 0, 0));
    // From x = 16 to 17 the piece stays in its chunk, but a move can cover or bare faces across a
    // border, so the chunks on both sides are rebuilt too. The one at 200 is left alone.
    EXPECT_EQ(batcher.Update(pieces), 3);
}

TEST_F(StaticBatcherRebuild, OwnColourChangeRebuildsThatChunk) {
    pieces[3].material = nullptr;
    // Dropping the material is a change in itself and is taken in first, so that the next Update
    // measures the colour alone.
    ASSERT_EQ(batcher.Update(pieces), 1);
    pieces[3].color = {1, 0, 0, 1};
    EXPECT_EQ(batcher.Update(pieces), 1);
}

// The front end uploads again only when the stamp moves: it must move with every change of
// the chunks, stay put otherwise, and never match another batcher's.
TEST_F(StaticBatcherRebuild, StampMovesWithEveryChangeOfTheChunksOnly) {
    const uint64_t first = batcher.stamp();
    batcher.Update(pieces);
    material->color = {0, 1, 0, 1};
    batcher.Update(pieces);
    EXPECT_EQ(batcher.stamp(), first);
    pieces[1].world = glm::translate(tv::Mat4(1.0f), tv::Vec3(17, 0, 0));
    batcher.Update(pieces);
    const uint64_t moved = batcher.stamp();
    EXPECT_NE(moved, first);
    pieces.pop_back();
    batcher.Update(pieces);
    EXPECT_NE(batcher.stamp(), moved);
    const uint64_t removed = batcher.stamp();
    batcher.Clear();
    EXPECT_NE(batcher.stamp(), removed);
    const tv::StaticBatcher other;
    // Both batchers are empty here, yet their stamps must differ, or swapping one for the other
    // would go unnoticed.
    EXPECT_NE(other.stamp(), batcher.stamp());
}

TEST_F(StaticBatcherRebuild, RemovedPiecesTakeTheirChunkAway) {
    pieces.pop_back();
    // A chunk that disappears counts as changed, though nothing is built for it.
    EXPECT_EQ(batcher.Update(pieces), 1);
    EXPECT_EQ(batcher.chunks().size(), 3u);
    EXPECT_EQ(batcher.Update({}), 3);
    EXPECT_TRUE(batcher.chunks().empty());
}

TEST(Primitives, EveryTriangleFacesOutAlongItsNormalsInsideTheUnitBox) {
    for (tv::MeshShape shape : {tv::MeshShape::Cube, tv::MeshShape::Quad, tv::MeshShape::Sphere, tv::MeshShape::Cylinder}) {
        const tv::MeshData& m = tv::Primitives::Of(shape);
        ASSERT_FALSE(m.empty());
        for (const tv::Vertex& v : m.vertices) {
            // Clamping at zero leaves just the part that sticks out of the half-unit box: x = 0.6
            // would give 0.1, anything inside gives 0.
            EXPECT_LE(glm::length(glm::max(glm::abs(v.position) - 0.5f, tv::Vec3(0.0f))), 1e-5f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const tv::Vertex& a = m.vertices[m.indices[i]];
            const tv::Vertex& b = m.vertices[m.indices[i + 1]];
            const tv::Vertex& c = m.vertices[m.indices[i + 2]];
            const tv::Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            // The corner normals are summed because on curved shapes they differ from the
            // triangle's own direction; the winding has to agree with them on the whole.
            ASSERT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f)
                << "shape " << static_cast<int>(shape) << " triangle " << i / 3 << " faces inward";
        }
    }
}

TEST(Primitives, MirroredAppendKeepsTrianglesFacingOut) {
    tv::MeshData m;
    // A scale of -1 on one axis reverses the winding, so Append has to turn the triangles back for
    // the cross product to agree with the normals.
    m.Append(tv::Primitives::Of(tv::MeshShape::Cube), glm::scale(tv::Mat4(1.0f), tv::Vec3(-1, 1, 1)), tv::Color(1));
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const tv::Vertex& a = m.vertices[m.indices[i]];
        const tv::Vec3 n = glm::cross(m.vertices[m.indices[i + 1]].position - a.position,
                                      m.vertices[m.indices[i + 2]].position - a.position);
        EXPECT_GT(glm::dot(n, a.normal), 0.0f);
    }
}

}  // namespace
