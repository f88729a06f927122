// The kill volume: the player dies in it, a creature gets its death handling and goes, anything
// else goes, and every entry is logged.
#include <gtest/gtest.h>

#include "CreatureFixture.h"

#include "creatures/DestroyTrigger.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Canvas.h"
#include "player/Player.h"

namespace creaturetest {
namespace {

// Adds a trigger box to the arena, 2 high and centred at y -20. It spans y -21 to -19, well under
// the ground, so objects meet it when a test drops them in.
class KillVolume : public CreatureFixture {
protected:
    KillVolume() {
        // Without the arena there is nothing to build in; each test then stops at its own check of
        // `loaded`.
        if (!loaded) return;
        tv::SceneObject& v = Box("Sea", {0.0f, -20.0f, 0.0f}, {40.0f, 2.0f, 40.0f}, Thornvale::Layers::kTriggers);
        v.GetComponent<tv::BoxCollider>()->isTrigger = true;
        v.AddComponent<Thornvale::DestroyTrigger>();
    }
    // Moves the object straight into the volume instead of letting it fall, then runs two physics
    // steps for the entry to be noticed and handled.
    void Drop(tv::SceneObject& o) {
        o.transform().SetPosition({1.0f, -20.0f, 1.0f});
        Frames(2, kStep);
    }
    // The whole line must match, so the name has to be exactly that of the object that entered.
    static bool Logged(const std::vector<tv::LogLine>& lines, const std::string& what) {
        for (const tv::LogLine& l : lines) {
            if (l.text == "triggered by " + what) return true;
        }
        return false;
    }
};

TEST_F(KillVolume, ThePlayerDiesAndStays) {
    ASSERT_TRUE(loaded);
    player().object().AddComponent<tv::RigidBody>().useGravity = false;
    // Clears earlier lines, so what is read after the drop comes from the drop.
    tv::Log::TakeRecent();
    Drop(player().object());
    EXPECT_TRUE(Logged(tv::Log::TakeRecent(), "Player"));
    EXPECT_EQ(player().hp(), 0);
    EXPECT_TRUE(Get<tv::Canvas>("Death").IsShown());
    EXPECT_FALSE(player().object().IsDestroyed());
}

TEST_F(KillVolume, ACreatureLeavesThePopulationAndGoesAndSoDoesAnythingElse) {
    ASSERT_TRUE(loaded);
    Thornvale::NeutralMob* grazer = Grazer({0.0f, 0.5f, 5.0f});
    Thornvale::AgrMob* biter = Biter({0.0f, 0.5f, -5.0f});
    ASSERT_TRUE(grazer && biter);
    mobs().Adopt(*grazer);
    mobs().Adopt(*biter);
    tv::SceneObject& rock = scene().CreateObject("Rock");
    rock.AddComponent<tv::SphereCollider>();
    rock.AddComponent<tv::RigidBody>();
    // Refs rather than plain pointers, because the objects are asked about after they have been
    // destroyed.
    const tv::Ref<tv::SceneObject> objects[] = {&grazer->object(), &biter->object(), &rock};
    tv::Log::TakeRecent();
    for (const auto& o : objects) Drop(*o);
    const auto lines = tv::Log::TakeRecent();
    for (const char* name : {"Grazer", "Biter", "Rock"}) EXPECT_TRUE(Logged(lines, name)) << name;
    // The three drops take 6 frames of 0.02 s, 0.12 s in all, so the creatures go far sooner than
    // the five seconds an ordinary death takes.
    for (const auto& o : objects) EXPECT_FALSE(Alive(o));
    EXPECT_TRUE(mobs().agrMobs().empty());
    EXPECT_TRUE(mobs().nMobs().empty());
    EXPECT_EQ(player().hp(), 100);
}

}  // namespace
}  // namespace creaturetest
