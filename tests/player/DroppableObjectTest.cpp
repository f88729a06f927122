/*
 * Follows a dropped item from lying in the world to landing in the inventory. The player's touch
 * starts a flight towards the player, and once the drop is near enough its item is added and the
 * object goes a frame later. Some tests move the player onto the drop and let physics find the
 * contact, while others start the LerpMoving task themselves to measure the flight alone. Further
 * tests cover a full inventory, a touch by something else and the timer that clears away untouched
 * drops.
 */
#include "ItemsFixture.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "player/DroppableObject.h"

namespace itemstest {
namespace {

using Cells = std::vector<Thornvale::ItemCell>;

class DroppableObjectTest : public HarvestFixture {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The reference
    // is good only until the drop is looted or destroyed, so tests that go beyond that hold a Ref.
    Thornvale::DroppableObject& Drop(tv::Vec3 at) {
        auto templ = tv::Assets::Find<tv::Template>("test/items/Drop");
        EXPECT_NE(templ, nullptr);
        tv::SceneObject* o = tv::Clone(templ.get(), at, tv::IdentityRotation());
        EXPECT_NE(o, nullptr);
        return *o->GetComponent<Thornvale::DroppableObject>();
    }
    // Walks the player onto a point; the player's body carries it there in the next step.
    void WalkTo(tv::Vec3 at) { player().transform().SetPosition(at); }
};

TEST_F(DroppableObjectTest, WalkingIntoADropLootsOneItemWithOneGain) {
    Thornvale::DroppableObject& drop = Drop({0, 0, 4});
    tv::Ref<tv::SceneObject> object(&drop.object());
    // The player is still 4 units away during these frames, so the pickup below comes from the
    // walk.
    Frames(2);
    WalkTo({0, 0, 2.8f});
    Frames(2);
    ASSERT_TRUE(object.IsAlive());
    EXPECT_TRUE(drop.flying());
    // With its collider off the drop cannot be touched a second time during the flight.
    EXPECT_FALSE(drop.GetComponent<tv::Collider>()->IsEnabled());
    EXPECT_EQ(drop.GetComponent<tv::SoundSource>()->playCount(), 1);
    // Stops as soon as the item arrives, or after 64 frames, so a flight that never ends fails the
    // check below and does not hang the test.
    for (int f = 0; f < 64 && !inventory().HaveThisItems(302, 1); ++f) Frames(1);
    EXPECT_EQ(inventory().ItemCells(), (Cells{{302, 1}}));
    EXPECT_EQ(notes().items, (Cells{{302, 1}}));
    Frames(1);
    EXPECT_FALSE(object.IsAlive());
}

TEST_F(DroppableObjectTest, ADropExactlyAtTheLootDistanceIsNotYetLooted) {
    Thornvale::DroppableObject& drop = Drop({0, 0, 0.75f});
    // With time stopped it stays exactly 0.75 away, frame after frame.
    tv::Time::SetScale(0.0f);
    // Starts the flight directly, as the test is about distance and not about contact.
    drop.StartTask(drop.LerpMoving(&player()));
    Frames(10);
    EXPECT_EQ(drop.transform().position(), tv::Vec3(0, 0, 0.75f));
    EXPECT_TRUE(inventory().ItemCells().empty());
    // The first step with time running leaves 0.75 * 57/64, about 0.668, which is under the limit.
    tv::Time::SetScale(1.0f);
    Frames(2);
    EXPECT_EQ(inventory().ItemCells(), (Cells{{302, 1}}));
}

TEST_F(DroppableObjectTest, AFlightCoversSevenTimesTheFrameTimeOfTheWay) {
    struct Case {
        float dt;
        float zAfter;
    };
    // 7/64 of the way from 4 units out; a frame of 1/7 s or more lands on the player.
    const std::vector<Case> cases = {{1.0f / 64.0f, 4.0f * (1.0f - 7.0f / 64.0f)}, {0.2f, 0.0f}};
    // The first case leaves 4 * 57/64 = 3.5625. In the second, 7 * 0.2 = 1.4 has to be held at 1,
    // or the drop would overshoot to -1.6.
    for (const Case& c : cases) {
        Thornvale::DroppableObject& drop = Drop({0, 0, 4});
        drop.StartTask(drop.LerpMoving(&player()));
        Frames(1, c.dt);
        EXPECT_NEAR(drop.transform().position().z, c.zAfter, 1e-4f) << c.dt;
        // Clears the drop away, with a frame to free it, so that the next case has a single drop
        // in flight.
        scene().Destroy(drop.object());
        Frames(1);
    }
}

TEST_F(DroppableObjectTest, ADropTheInventoryCannotTakeStaysWhereItLies) {
    for (int id = 400; id < 412; ++id) {
        // An id needs a catalogue entry before the inventory accepts it. These twelve fill the
        // item list, which leaves no place for the drop's 302.
        catalogue().itemCells.push_back({"filler", id, nullptr, Thornvale::ItemType::Items, Thornvale::UseType::None});
        inventory().AddItem(id, 1);
    }
    Thornvale::DroppableObject& drop = Drop({0, 0, 4});
    Frames(2);
    // Half a unit away is nearer than the 1.2 that starts a pickup in the first test, so a missing
    // touch cannot be why the drop stays.
    WalkTo({0, 0, 3.5f});
    Seconds(1.0f);
    EXPECT_FALSE(drop.flying());
    EXPECT_EQ(drop.transform().position(), tv::Vec3(0, 0, 4));
    EXPECT_TRUE(drop.GetComponent<tv::Collider>()->IsEnabled());
    EXPECT_FALSE(inventory().HaveThisItems(302, 1));
}

TEST_F(DroppableObjectTest, OnlyThePlayerStartsAPickup) {
    Thornvale::DroppableObject& drop = Drop({0, 0, 4});
    tv::SceneObject& stranger = scene().CreateObject("Stranger");
    stranger.transform().SetPosition({0, 0, 10});
    // A collider and a moving body make the stranger touch the drop just as a player would, so a
    // refusal depends on who touches it.
    stranger.AddComponent<tv::SphereCollider>();
    auto& body = stranger.AddComponent<tv::RigidBody>();
    body.isKinematic = true;
    Frames(2);
    stranger.transform().SetPosition({0, 0, 4});
    Seconds(0.5f);
    EXPECT_FALSE(drop.flying());
    EXPECT_TRUE(inventory().ItemCells().empty());
}

TEST_F(DroppableObjectTest, AnUntouchedDropVanishesUnlessToldToStay) {
    struct Case {
        bool vanishing;
        bool aliveAfter;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        auto templ = tv::Assets::Find<tv::Template>("test/items/Drop");
        // The changes go into a copy, since the asset may be handed out again.
        tv::Template quick = *templ;
        // The fields are set on the last component of the root, so the DroppableObject has to stay
        // last in the template.
        quick.root.components.back().fields["timer"] = 1.0;
        quick.root.components.back().fields["vanishing"] = c.vanishing;
        // Lies 20 units out, where the player does not touch it and the timer alone decides.
        tv::Ref<tv::SceneObject> object(tv::Clone(quick, {0, 0, 20}, tv::IdentityRotation()));
        ASSERT_TRUE(object.IsAlive());
        Seconds(1.5f);
        EXPECT_EQ(object.IsAlive(), c.aliveAfter) << c.vanishing;
    }
    EXPECT_TRUE(inventory().ItemCells().empty());
}

}  // namespace
}  // namespace itemstest
