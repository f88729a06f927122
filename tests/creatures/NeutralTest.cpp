// The neutral creature: its drops, on active time only, and strikes that find nothing on it.
#include <gtest/gtest.h>

#include "CreatureFixture.h"

#include "platform/core/Random.h"
#include "player/DamageableObject.h"

namespace creaturetest {
namespace {

using Thornvale::NeutralMob;

// Steps the neutral creature through simulated seconds and checks when its crumbs appear. `Crumbs`
// scans the scene afresh for live objects named Crumb, and the drop tests compare that count with
// `dropTimer`, the seconds left until the next drop. One frame runs after spawning before the
// timer is read or the creature is switched off.
class Neutral : public CreatureFixture {
protected:
    std::vector<tv::SceneObject*> Crumbs() {
        std::vector<tv::SceneObject*> out;
        for (tv::SceneObject* o : scene().AllObjects()) {
            if (o->name == "Crumb" && !o->IsDestroyed()) out.push_back(o);
        }
        return out;
    }
};

TEST_F(Neutral, TheFirstDropComesFortyToEightySecondsInAtTheCreaturesOriginAndTurn) {
    ASSERT_TRUE(loaded);
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(EnterGame("test/creatures/arena.json"));
        tv::Random::Seed(seed);
        NeutralMob* mob = Grazer({0.0f, 0.5f, 6.0f});
        ASSERT_TRUE(mob);
        Frames(1, kStep);
        const float first = mob->dropTimer();
        EXPECT_GE(first, 40.0f);
        EXPECT_LE(first, 80.0f);
        // Frames of 1/4 s: a drop is seen within a frame of its time.
        float t = 0.0f;
        // The wait gives up at 90 s, past the longest interval of 80. With a timer of 50.1 the
        // drop shows at 50.25, a gap of 0.15, inside the 0.26 allowed below.
        while (Crumbs().empty() && t < 90.0f) {
            Frames(1, 0.25f);
            t += 0.25f;
        }
        ASSERT_EQ(Crumbs().size(), 1u);
        EXPECT_NEAR(t, first, 0.26f);
        // Where the creature stood that frame, facing its way.
        const tv::SceneObject& crumb = *Crumbs().front();
        EXPECT_LT(tv::Distance(crumb.transform().position(), mob->transform().position()), 0.1f);
        EXPECT_LT(std::abs(glm::dot(crumb.transform().rotation(), mob->transform().rotation())) - 1.0f, 1e-3f);
        EXPECT_GE(mob->dropTimer(), 40.0f - 0.25f) << "the next interval is drawn afresh";
    }
}

TEST_F(Neutral, AnInactiveCreatureNeverDrops) {
    ASSERT_TRUE(loaded);
    NeutralMob* mob = Grazer({0.0f, 0.5f, 6.0f});
    ASSERT_TRUE(mob);
    Frames(1, kStep);
    mob->Active(false);
    // 400 frames of 0.25 s make 100 s, so a timer that still ran would have dropped by now.
    Frames(400, 0.25f);
    EXPECT_TRUE(Crumbs().empty());
    mob->Active(true);
    // A timer of 50.1 gives 200 + 2 frames, or 50.5 s: enough for one drop, too short for a second
    // at least 40 s later.
    Frames(static_cast<int>(mob->dropTimer() / 0.25f) + 2, 0.25f);
    EXPECT_EQ(Crumbs().size(), 1u) << "the timer went on where it stood";
}

TEST_F(Neutral, AStrikeFindsNothingToHurtOnIt) {
    ASSERT_TRUE(loaded);
    NeutralMob* mob = Grazer({0.0f, 0.5f, 2.0f});
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->object().GetComponent<Thornvale::DamageableObject>(), nullptr);
}

}  // namespace
}  // namespace creaturetest
