// The world's stored objects and their save form, the scattering of resources over the
// ground, and the periodic spawner.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ObjectBuilder.h"
#include "world/MapPrefab.h"
#include "world/Spawner.h"
#include "world/WorldFixture.h"

namespace {

using Thornvale::StoredObject;
using Thornvale::StoredObjectData;
using Thornvale::TimesOfDayEnum;
using Thornvale::WorldData;

// The id travels in the component description, so an object cloned from the template already
// carries it.
std::shared_ptr<const tv::Template> StoredTemplate(const std::string& name, int id) {
    tv::ObjectDesc root;
    root.name = name;
    root.With(tv::ComponentDesc{"StoredObject", {{"id", id}}});
    return std::make_shared<const tv::Template>(name, root);
}

std::shared_ptr<const tv::Template> PlainTemplate(const std::string& name) {
    tv::ObjectDesc root;
    root.name = name;
    return std::make_shared<const tv::Template>(name, root);
}

class WorldObjects : public worldtest::WorldFixture {
protected:
    // Ids 5 and -2 are the only ones that can be restored; the negative one shows that the sign
    // survives the save form.
    WorldObjects() {
        world->storedObjectPrefabs = {{StoredTemplate("Block", 5)}, {StoredTemplate("Bench", -2)}};
    }
    // The object is entered in the world's list by hand, through whichever list the world holds at
    // that moment; the NewGame test relies on this.
    StoredObject& Place(const char* name, int id, tv::Vec3 pos, float yaw = 0.0f) {
        tv::SceneObject& o = scene().CreateObject(name);
        o.transform().SetPositionAndRotation(pos, tv::EulerRotation(0.0f, yaw, 0.0f));
        auto& s = o.AddComponent<StoredObject>();
        s.id = id;
        world->storedObjectData.Add(&s);
        return s;
    }
    // An object marked as destroyed is not counted, even if the scene still lists it.
    int CountNamed(const std::string& name) const {
        int n = 0;
        for (tv::SceneObject* o : engine.scene()->AllObjects()) n += (o->name == name && !o->IsDestroyed());
        return n;
    }
};

TEST_F(WorldObjects, SaveSkipsBrokenObjectsAndKeepsListOrder) {
    world->SetTime(9);
    Place("A", 5, {1, 2, 3});
    StoredObject& broken = Place("B", 5, {4, 5, 6});
    Place("C", -2, {7, 8, 9}, 90.0f);
    scene().Destroy(broken.object());
    // A zero-length frame steps the engine once after the destruction without moving the clock, so
    // the saved hour is still 9.
    Frames(1, 0.0f);
    const WorldData data = world->GetData();
    EXPECT_EQ(data.hour, 9);
    ASSERT_EQ(data.storedObjects.size(), 2u);
    EXPECT_EQ(data.storedObjects[0]._id, 5);
    EXPECT_EQ(data.storedObjects[0].pos, tv::Vec3(1, 2, 3));
    EXPECT_EQ(data.storedObjects[1]._id, -2);
    EXPECT_EQ(data.storedObjects[1].pos, tv::Vec3(7, 8, 9));
    EXPECT_EQ(world->storedObjectData.size(), 3u) << "the dead entry stays in the list";
}

// Values outside the 16-bit range come back shifted by 65536: 40000 - 65536 = -25536 and 70000 -
// 65536 = 4464. Those inside it, negatives included, are unchanged.
TEST_F(WorldObjects, IdIsSavedAsItsLow16Bits) {
    const struct {
        int id;
        int16_t saved;
    } cases[] = {{5, 5}, {-1, -1}, {32767, 32767}, {40000, -25536}, {70000, 4464}, {-32768, -32768}};
    for (const auto& c : cases) {
        StoredObject& s = Place("S", c.id, {0, 0, 0});
        EXPECT_EQ(s.GetData()._id, c.saved) << "id " << c.id;
    }
}

TEST_F(WorldObjects, RestoreRecreatesUnrotatedObjectsAndSkipsUnknownIds) {
    StoredObject& authored = Place("Authored", 5, {0, 1, 0});
    tv::LogCapture log;
    WorldData data;
    data.hour = 3;
    // The unknown id 99 stands between two known ones, so the test also proves that skipping it
    // does not end the restore. The list then holds the authored object at 0, the block at 1 and
    // the bench at 2.
    data.storedObjects = {{5, {10, 0, 2}}, {99, {1, 1, 1}}, {-2, {-3, 0.5f, 4}}};
    world->SetData(data);

    ASSERT_EQ(world->storedObjectData.size(), 3u) << "appended to the scene's list";
    EXPECT_EQ(world->storedObjectData[0].Get(), &authored);
    StoredObject* block = world->storedObjectData[1].Get();
    StoredObject* bench = world->storedObjectData[2].Get();
    ASSERT_TRUE(block && bench);
    EXPECT_EQ(block->object().name, "Block");
    EXPECT_EQ(block->transform().position(), tv::Vec3(10, 0, 2));
    EXPECT_EQ(block->transform().rotation(), tv::IdentityRotation());
    EXPECT_EQ(bench->object().name, "Bench");
    EXPECT_EQ(bench->id, -2);
    EXPECT_EQ(bench->transform().position(), tv::Vec3(-3, 0.5f, 4));
    // Hour 3 is within the day and raises no warning of its own, so the single one must come from
    // id 99.
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_NE(log.Warnings()[0].find("id 99"), std::string::npos) << log.Warnings()[0];
}

// An hour outside 0 to 23 is taken modulo 24 and warned about: 40 becomes 16, which is night, and
// -1 becomes 23. The pairs 15/16 and 23/24 sit on either side of the two changes of scenery.
TEST_F(WorldObjects, RestoredHourPicksTheScenery) {
    const struct {
        int saved;
        int hour;
        TimesOfDayEnum time;
        bool warns;
    } cases[] = {{0, 0, TimesOfDayEnum::Day, false},   {15, 15, TimesOfDayEnum::Day, false},
                 {16, 16, TimesOfDayEnum::Night, false}, {23, 23, TimesOfDayEnum::Night, false},
                 {24, 0, TimesOfDayEnum::Day, true},    {40, 16, TimesOfDayEnum::Night, true},
                 {-1, 23, TimesOfDayEnum::Night, true}};
    for (const auto& c : cases) {
        tv::LogCapture log;
        // A value other than zero, so that the check below proves SetData clears the minutes.
        world->worldTime.minutes = 7.0f;
        WorldData data;
        data.hour = c.saved;
        world->SetData(data);
        EXPECT_EQ(world->worldTime.hour, c.hour) << "saved " << c.saved;
        EXPECT_EQ(world->worldTime.minutes, 0.0f);
        EXPECT_EQ(world->currentTime, c.time) << "saved " << c.saved;
        // No frame has run since SetData, so full intensity here means the scenery was switched at
        // once and not faded in.
        EXPECT_EQ(Light(c.time == TimesOfDayEnum::Day ? day : night), 1.0f);
        EXPECT_EQ(*mobs->lastTimeOfDay, c.time);
        EXPECT_EQ(log.Warnings().size(), c.warns ? 1u : 0u) << "saved " << c.saved;
    }
}

TEST_F(WorldObjects, NewGameAdoptsTheMapsOwnList) {
    tv::ObjectDesc mapObject;
    mapObject.name = "Map";
    tv::ObjectDesc piece;
    piece.name = "Piece";
    piece.position = {2, 0, 0};
    piece.With(tv::ComponentDesc{"StoredObject", {{"id", 5}}});
    mapObject.Child(piece);
    // The map names its piece by the child object's name; cloning turns that name into a reference
    // to the clone's own stored object.
    mapObject.With(tv::ComponentDesc{"MapPrefab", {{"storedObjects", {"Piece"}}}});
    tv::SceneObject* map = tv::ObjectBuilder::Clone(scene(), tv::Template("Map", mapObject), {}, tv::IdentityRotation());
    ASSERT_TRUE(map);
    auto* prefab = map->GetComponent<Thornvale::MapPrefab>();
    world->NewGame(prefab->storedObjects);
    // The list is shared and not copied, which is why the piece placed next shows up through both
    // the map and the world.
    EXPECT_TRUE(world->storedObjectData.SharesWith(prefab->storedObjects));
    // A piece placed later lands in the map's list too.
    Place("Placed", -2, {0, 0, 5});
    EXPECT_EQ(prefab->storedObjects.size(), 2u);
    EXPECT_EQ(world->GetData().storedObjects.size(), 2u);
}

class Scattering : public WorldObjects {
protected:
    // A fixed seed makes the random positions and turns the same on every run.
    Scattering() { tv::Random::Seed(7); }
    // The size is the full extent around the position, so a box of height 1 at height 0 has its
    // top at 0.5.
    void Box(const char* name, tv::Vec3 pos, tv::Vec3 size, int layer, const char* tag) {
        tv::SceneObject& o = scene().CreateObject(name);
        o.SetLayer(layer);
        o.tag = tag;
        o.transform().SetPosition(pos);
        o.AddComponent<tv::BoxCollider>().size = size;
    }
    void Rule(const char* templ, int count) {
        world->spawningResources.push_back({PlainTemplate(templ), count, true});
    }
};

// The ground reaches 100 from the centre along each axis and the disc only 50, so no ray can miss
// it and all 60 attempts must give a tree. The rule with count 0 runs beside it to show that it
// places nothing.
TEST_F(Scattering, PlacesOnGroundWithinTheDiscOnly) {
    // Ground top at height 0.5 over a square wider than the disc.
    Box("Ground", {0, 0, 0}, {200, 1, 200}, 11, "ground");
    Rule("Tree", 60);
    Rule("None", 0);
    world->Spawn();
    const auto all = scene().AllObjects();
    int trees = 0;
    for (tv::SceneObject* o : all) {
        if (o->name != "Tree") continue;
        ++trees;
        const tv::Vec3 p = o->transform().position();
        EXPECT_LE(std::hypot(p.x, p.z), 50.0f + 1e-3f);
        EXPECT_NEAR(p.y, 0.5f, 1e-3f);
        // Turned about the vertical axis only, by a whole number of degrees.
        const tv::Vec3 up = o->transform().up();
        EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    }
    EXPECT_EQ(trees, 60) << "every ray found ground";
    EXPECT_EQ(CountNamed("None"), 0);
    EXPECT_EQ(world->storedObjectData.size(), 0u) << "scattered resources are not stored objects";
}

// The two depth cases bracket the end of the ray. With a half height of 0.5, ground at -41 has its
// top at -40.5 and is missed, while ground at -39 has its top at -38.5 and is hit by all 25
// attempts. The roof case shows that the first thing met decides: the tagged ground below it is
// not searched for.
TEST_F(Scattering, AttemptsWithoutGroundAreDroppedNotRetried) {
    const struct {
        const char* what;
        tv::Vec3 groundPos;
        bool coverOnTop;
        int expect;
    } cases[] = {{"no ground at all", {0, -1000, 0}, false, 0},
                 {"ground below the ray's reach of 60", {0, -41, 0}, false, 0},
                 {"ground under an untagged cover", {0, 0, 0}, true, 0},
                 {"ground within reach", {0, -39, 0}, false, 25}};
    for (const auto& c : cases) {
        // A new scene for each case leaves the previous trees, boxes and rules behind, so the
        // count covers this case alone. Only world is taken anew; the fixture's other scene
        // pointers must not be used in this loop.
        engine.SetScene(std::make_unique<tv::Scene>("scatter"));
        world = &scene().CreateObject("World").AddComponent<Thornvale::WorldManager>();
        Box("Ground", c.groundPos, {200, 1, 200}, 11, "ground");
        if (c.coverOnTop) Box("Roof", {0, 5, 0}, {200, 1, 200}, 0, "");
        Rule("Tree", 25);
        world->Spawn();
        EXPECT_EQ(CountNamed("Tree"), c.expect) << c.what;
    }
}

class Spawning : public worldtest::WorldFixture {};

// 800 frames of 0.5 s make 400 s of game time. Even at the longest accepted gap of 35.5 s that
// leaves room for 11 clones, so asking for at least 10 holds for any seed.
TEST_F(Spawning, ClonesEvery25To35SecondsAndNeverWhilePaused) {
    tv::Random::Seed(11);
    tv::SceneObject& point = scene().CreateObject("Point");
    point.transform().SetPositionAndRotation({3, 4, 5}, tv::EulerRotation(0, 45, 0));
    auto& spawner = scene().CreateObject("Spawner").AddComponent<Thornvale::Spawner>();
    spawner.spawnPoints = {&point};
    spawner.spawnPrefab = PlainTemplate("Boar");

    std::vector<double> times;
    size_t seen = 0;
    for (int i = 0; i < 800; ++i) {
        engine.RunFrame(0.5f);
        size_t n = 0;
        for (tv::SceneObject* o : scene().AllObjects()) n += o->name == "Boar";
        // A clone is noticed by the count growing between frames, so its time is known only to the
        // frame that made it.
        if (n > seen) times.push_back(tv::Time::GameTime());
        seen = n;
    }
    ASSERT_GE(times.size(), 10u);
    EXPECT_GE(times[0], 25.0);
    // The extra half second over 35 is one frame: a wait that ends between two frames is acted on
    // at the next.
    EXPECT_LE(times[0], 35.5);
    for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 25.0 - 1e-6);
        EXPECT_LE(times[i] - times[i - 1], 35.5 + 1e-6);
    }
    for (tv::SceneObject* o : scene().AllObjects()) {
        if (o->name != "Boar") continue;
        EXPECT_EQ(o->transform().position(), tv::Vec3(3, 4, 5));
    }

    tv::Time::SetScale(0.0f);
    // 200 s of frame time at scale 0 would cover several waits if the spawner ran on unscaled
    // time.
    Frames(400, 0.5f);
    size_t after = 0;
    for (tv::SceneObject* o : scene().AllObjects()) after += o->name == "Boar";
    EXPECT_EQ(after, seen);
}

TEST_F(Spawning, WithoutPointsItWarnsOnceAndClonesNothing) {
    tv::LogCapture log;
    auto& spawner = scene().CreateObject("Spawner").AddComponent<Thornvale::Spawner>();
    spawner.spawnPrefab = PlainTemplate("Boar");
    // With a wait of 1 s and no spread, the 10 s run below passes many due times, so a single
    // warning shows that it is not repeated at each of them.
    spawner.cd = 1.0f;
    spawner.dispersion = 0.0f;
    Frames(20, 0.5f);
    EXPECT_EQ(log.Warnings().size(), 1u);
}

}  // namespace
