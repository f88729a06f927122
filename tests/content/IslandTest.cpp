// The island as authored: its ground pieces, what the scattering rays find on it, and the
// resource templates scattered over it.
#include <chrono>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "common/Layers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/Resource.h"
#include "world/IslandGround.h"

namespace {

// The masks the game's rays use.
constexpr uint32_t kScatterMask = Thornvale::Layers::kPlacementMask;
constexpr uint32_t kStrikeMask = 0x14C00u;
constexpr float kScatterRadius = 50.0f;

// The island has more than ten thousand pieces, so it is built once and shared by the tests of
// this suite. They must only read it: a piece moved or removed by one test would stay so for the
// next.
class IslandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tv::Time::Reset();
        engine = new tv::Engine();
        engine->SetScene(std::make_unique<tv::Scene>("island"));
        std::string error;
        auto templ = tv::Assets::Get<tv::Template>("templates/island/Island", error);
        ASSERT_TRUE(templ) << error;
        // The clock starts after the template is loaded, so the printed time covers cloning and
        // the first frame but not reading the files. It is for information and no check depends on
        // it.
        const auto start = std::chrono::steady_clock::now();
        island = tv::Clone(*templ, tv::Vec3(0.0f), tv::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        ASSERT_NE(island, nullptr);
        engine->RunFrame(1.0f / 60.0f);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // May be null if the template lacks the component; the line below then prints 0 pieces,
        // and the first test checks the pointer before using it.
        ground = island->GetComponent<Thornvale::IslandGround>();
        std::printf("island: %d pieces built and a frame run in %.0f ms\n", ground ? ground->pieceCount() : 0, ms);
    }
    static void TearDownTestSuite() {
        // The scene is dropped while its engine still exists. From here on island and ground point
        // at objects that are gone.
        engine->SetScene(nullptr);
        delete engine;
        engine = nullptr;
        tv::Time::Reset();
    }

    // Starts at height 20, above the tallest allowed piece (centre 10, top 10.5), and reaches down
    // to -40, past the sea floor at -1.5. The result is empty when nothing in the mask lies below
    // the point.
    static std::optional<tv::RayHit> Down(float x, float z, uint32_t mask = kScatterMask) {
        return engine->scene()->System<tv::PhysicsWorld>().Raycast(tv::Vec3(x, 20.0f, z), tv::Vec3(0.0f, -1.0f, 0.0f), 60.0f, mask);
    }

    static tv::Engine* engine;
    static tv::SceneObject* island;
    static Thornvale::IslandGround* ground;
};

tv::Engine* IslandTest::engine = nullptr;
tv::SceneObject* IslandTest::island = nullptr;
Thornvale::IslandGround* IslandTest::ground = nullptr;

TEST_F(IslandTest, PiecesAreUnitGroundCubesAtWholeCentres) {
    ASSERT_NE(ground, nullptr);
    EXPECT_GT(ground->pieceCount(), 10000);
    EXPECT_LT(ground->pieceCount(), 20000);
    int groundTagged = 0;
    // Looks at direct children only, so the pieces must hang straight from the island's root.
    for (tv::SceneObject* piece : island->children()) {
        auto* box = piece->GetComponent<tv::BoxCollider>();
        // The sea and the walls aside, every piece is a static unit cube on the ground layer.
        if (!piece->GetComponent<tv::MeshRenderer>() || !box) continue;
        // Pieces with another tag still go through the checks below; they are just left out of
        // this count.
        if (piece->tag == "ground") ++groundTagged;
        EXPECT_EQ(piece->layer(), 11) << piece->Path();
        // Compared exactly, with no tolerance: cubes of any other size would leave gaps or
        // overlaps between neighbours one unit apart.
        EXPECT_EQ(box->size, tv::Vec3(1.0f)) << piece->Path();
        EXPECT_TRUE(piece->GetComponent<tv::MeshRenderer>()->isStatic) << piece->Path();
        const tv::Vec3 p = piece->transform().position();
        // Whole centres put the faces at halves: a cube centred at height 1 has its top at 1.5,
        // the height expected of the camp below.
        EXPECT_EQ(p, glm::round(p)) << piece->Path();
        EXPECT_LE(p.y, 10.0f);
    }
    EXPECT_GT(groundTagged, 5000);
}

TEST_F(IslandTest, ScatteringRaysFindGroundOverTheIslandButNotInCampOrSea) {
    // Rays over the land half of the disc land on ground, below the height they start from.
    int landed = 0, tried = 0;
    // Rings at 10, 20, 30 and 40 units with twelve rays each, 0.5236 radians (30 degrees) apart,
    // make 48 rays.
    for (int ring = 1; ring <= 4; ++ring) {
        for (int k = 0; k < 12; ++k) {
            const float r = ring * 10.0f, a = k * 0.5236f;
            const auto hit = Down(r * std::cos(a), r * std::sin(a));
            ++tried;
            // Every ray must hit something, be it ground or not. A miss would mean a hole right
            // through the island.
            ASSERT_TRUE(hit) << r << " " << a;
            if (hit->object->tag == "ground") {
                ++landed;
                EXPECT_LT(hit->point.y, 12.0f);
                EXPECT_GT(hit->point.y, 0.0f);
            }
        }
    }
    // With 48 rays the limit is 36, so at least 37 must land. The rest may end on other tags,
    // since the rings also cross places that are not open ground.
    EXPECT_GT(landed, tried * 3 / 4);
    // The camp clearing and the sea floor stop the ray without being ground.
    const struct {
        float x, z;
        const char* tag;
        float top;
    } cases[] = {{4, 6, "camp", 1.5f}, {6, 4, "camp", 1.5f}, {0, -58, "seabed", -1.5f}, {58, 58, "seabed", -1.5f}};
    for (const auto& c : cases) {
        const auto hit = Down(c.x, c.z);
        ASSERT_TRUE(hit) << c.x << ", " << c.z;
        EXPECT_EQ(hit->object->tag, c.tag) << c.x << ", " << c.z;
        // The seabed rows expect -1.5, so the ray has to pass whatever lies at the water's
        // surface: the scatter mask must not include it.
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f) << c.x << ", " << c.z;
    }
}

TEST_F(IslandTest, TheEdgeOfTheSeaIsWalled) {
    // One ray per axis direction, starting 55 units out and running 20 further, so a wall must
    // stand between 55 and 75 from the centre on each side.
    for (const tv::Vec3 dir : {tv::Vec3(1, 0, 0), tv::Vec3(-1, 0, 0), tv::Vec3(0, 0, 1), tv::Vec3(0, 0, -1)}) {
        const auto hit = engine->scene()->System<tv::PhysicsWorld>().Raycast(tv::Vec3(0.0f, 0.6f, 0.0f) + dir * 55.0f,
                                                                              dir, 20.0f, tv::kAllLayers);
        ASSERT_TRUE(hit);
        // The walls are on layer 0, unlike the ground pieces on 11, which tells this hit apart
        // from a stray block at the shore.
        EXPECT_EQ(hit->object->layer(), 0);
    }
}

TEST(IslandGroundData, BadHeightMapsAreRefusedWithRowAndColumn) {
    auto piece = std::make_shared<tv::Template>();
    // The piece can be an empty template because the check concerns the map. Kind 'e' is known but
    // has nothing to stack, while 'x' further down is missing altogether; the two get different
    // messages.
    std::map<char, std::vector<std::shared_ptr<const tv::Template>>> columns{{'g', {piece}}, {'e', {}}};
    // Rows and columns in the messages count from 1, so the "!" at index 1 of the second string is
    // reported as row 2, column 2.
    const struct {
        std::vector<std::string> heights, kinds;
        const char* expected;
    } cases[] = {
        {{"12", "34"}, {"gg", "gg"}, ""},
        {{"12", "3"}, {"gg", "gg"}, "row 2: expected 2 cells"},
        {{"12", "3!"}, {"gg", "gg"}, "row 2: column 2: height \"!\""},
        {{"12", "34"}, {"gg", "gx"}, "row 2: column 2: kind \"x\" has no column"},
        {{"12"}, {"gg", "gg"}, "heights has 1 rows but kinds has 2"},
        {{"12"}, {"ge"}, "row 1: column 2: kind \"e\" has an empty column"},
    };
    for (const auto& c : cases) {
        Thornvale::IslandGround::Heightmap map;
        map.heights = c.heights;
        map.kinds = c.kinds;
        std::string error;
        // An empty expected text marks a map that should be accepted; with any other text the
        // check has to return false.
        EXPECT_EQ(Thornvale::IslandGround::Check(map, columns, error), *c.expected == '\0') << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(IslandGroundData, AGroundWithABadMapBuildsNothingAndSaysWhy) {
    tv::Time::Reset();
    tv::Log::SetEcho(false);
    tv::Engine engine;
    engine.SetScene(std::make_unique<tv::Scene>("test"));
    // Must exist before OnCreate runs, since the refusal is read from the log and not from a
    // return value.
    tv::LogCapture log;
    auto& g = engine.scene()->CreateObject("Ground").AddComponent<Thornvale::IslandGround>();
    EXPECT_EQ(g.pieceCount(), 0);
    // An empty map builds nothing and is fine; a map with an unknown kind is refused.
    g.heightmap.heights = {"1"};
    g.heightmap.kinds = {"q"};
    // Called by hand because the map was filled in after AddComponent, and building from it
    // happens here.
    g.OnCreate();
    EXPECT_EQ(g.pieceCount(), 0);
    EXPECT_TRUE(log.Contains("kind \"q\" has no column"));
    engine.SetScene(nullptr);
    tv::Log::SetEcho(true);
}

}  // namespace
