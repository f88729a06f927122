// Creatures on the real island, headless, driven through the automation console: neutral ones
// by day and what they leave, hostile ones at nightfall around the player, a chase and a fight
// with armour and a stone sword, daybreak, and a game restored at night.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenario/ConsoleScenario.h"

#include "platform/core/Math.h"

namespace {

using scenariotest::Json;

// The population's tuning on the island (assets/scenes/game.json).
constexpr float kLowRadius = 10.0f;
constexpr float kSpawnRadius = 30.0f;
constexpr size_t kNeutrals = 8;
constexpr size_t kHostiles = 4;

class CreatureScenario : public scenariotest::ConsoleScenario {
protected:
    static std::string At(float x, float y, float z) {
        std::ostringstream s;
        s << x << " " << y << " " << z;
        return s.str();
    }
    static tv::Vec3 Pos(const Json& p) { return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()}; }
    static size_t Count(const Json& dump, const char* kind) {
        size_t n = 0;
        for (const Json& c : dump["creatures"]) n += c["kind"] == kind ? 1 : 0;
        return n;
    }
    // The top of the blocks or ground under (x, z), or none.
    std::optional<tv::Vec3> GroundUnder(float x, float z, std::string* tag = nullptr) {
        Json hit = Run("ray " + At(x, 20.0f, z) + " 0 -1 0 40 0xC00");
        if (!hit.value("hit", false)) return std::nullopt;
        if (tag) *tag = hit["tag"].get<std::string>();
        return Pos(hit["point"]);
    }
    // The creature of `dump` nearest to `near`, as last seen.
    static std::optional<Json> Nearest(const Json& dump, const tv::Vec3& near, const char* kind) {
        std::optional<Json> best;
        float bestDistance = 1e9f;
        for (const Json& c : dump["creatures"]) {
            if (c["kind"] != kind) continue;
            const float d = tv::Distance(Pos(c["pos"]), near);
            if (d < bestDistance) {
                bestDistance = d;
                best = c;
            }
        }
        return best;
    }
    // Objects left behind by neutral creatures, by name.
    int Drops() {
        int n = 0;
        for (tv::SceneObject* o : engine_.scene()->AllObjects()) {
            n += (!o->IsDestroyed() && (o->name == "MeatDrop" || o->name == "LeatherDrop")) ? 1 : 0;
        }
        return n;
    }
    std::optional<tv::Vec3> FirstDrop() {
        for (tv::SceneObject* o : engine_.scene()->AllObjects()) {
            if (!o->IsDestroyed() && (o->name == "MeatDrop" || o->name == "LeatherDrop")) return o->transform().position();
        }
        return std::nullopt;
    }
    // Runs 1/20 s frames until the clock reads `hour` and the day or night is fully on.
    void UntilSwitched(const char* timeOfDay) {
        for (int i = 0; i < 2000 && Dump()["time"]["timeOfDay"] != timeOfDay; ++i) Run("frames 4");
        ASSERT_EQ(Dump()["time"]["timeOfDay"], timeOfDay);
    }
};

TEST_F(CreatureScenario, NeutralsByDayHostilesByNightAFightAndDaybreak) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Run("dt 0.05");

    // A new game begins by day with the neutral creatures placed, and no hostile one.
    Json start = Dump();
    EXPECT_EQ(start["population"]["neutral"], kNeutrals);
    EXPECT_EQ(start["population"]["hostile"], 0u);
    EXPECT_EQ(Count(start, "neutral"), kNeutrals);
    EXPECT_EQ(Count(start, "hostile"), 0u);
    for (const Json& c : start["creatures"]) {
        EXPECT_FALSE(c.contains("hp")) << "neutral creatures have no hit points";
        const tv::Vec3 p = Pos(c["pos"]);
        EXPECT_LE(std::hypot(p.x, p.z), kSpawnRadius + 1.0f) << "placed around the world's middle";
    }

    // The awake ones leave something within 80 s, and nothing in the first 40 s.
    int firstDropAt = -1;
    for (int s = 0; s < 82 && firstDropAt < 0; ++s) {
        Run("seconds 1");
        if (Drops() > 0) firstDropAt = s + 1;
    }
    ASSERT_GT(firstDropAt, 0) << "no drop in 80 s of active time";
    EXPECT_GE(firstDropAt, 40);
    const std::optional<tv::Vec3> drop = FirstDrop();
    ASSERT_TRUE(drop);
    const int meat = Held(Dump()["inventory"], 301), hides = Held(Dump()["inventory"], 307);
    std::string tag;
    const std::optional<tv::Vec3> under = GroundUnder(drop->x, drop->z, &tag);
    ASSERT_TRUE(under);
    Run("tp " + At(drop->x, under->y + 1.0f, drop->z));
    Run("seconds 1");
    Json picked = Dump();
    EXPECT_EQ(Held(picked["inventory"], 301) + Held(picked["inventory"], 307), meat + hides + 1) << "walking into the drop picks it up";

    // Leather armour, put on through the inventory screen, and a stone sword for the night.
    Run("give 201 1");
    Run("press InventoryButton");
    Run("press Inventory/Tab1");
    Run("press Inventory/Slot0");
    Run("press Inventory/Use");
    Run("give 106 1");
    Run("equip 106");
    Json armed = Dump();
    ASSERT_EQ(armed["player"]["armor"], 201);
    ASSERT_EQ(armed["player"]["tool"], 106);

    // Back to the camp, and on to nightfall; the hostile creatures come one a frame once it falls,
    // each looked at in the frame it arrives.
    Run("tp 4 2.5 6");
    Run("hour 15");
    Run("seconds 20");
    Json night;
    std::vector<Json> arrivals;
    for (int i = 0; i < 400 && arrivals.size() < kHostiles; ++i) {
        Run("frames 1");
        night = Dump();
        if (night["population"]["hostile"].get<size_t>() > arrivals.size()) {
            for (auto it = night["creatures"].rbegin(); it != night["creatures"].rend(); ++it) {
                if ((*it)["kind"] == "hostile") {
                    arrivals.push_back(*it);
                    break;
                }
            }
        }
    }
    ASSERT_EQ(night["time"]["timeOfDay"], "Night");
    ASSERT_EQ(arrivals.size(), kHostiles);
    Run("seconds 1");
    night = Dump();
    EXPECT_EQ(night["population"]["hostile"], kHostiles) << "and no more come";
    const tv::Vec3 me = Pos(night["player"]["pos"]);
    std::set<std::string> kinds;
    for (const Json& c : arrivals) {
        kinds.insert(c["template"].get<std::string>());
        const tv::Vec3 p = Pos(c["pos"]);
        const float dx = std::abs(p.x - me.x), dz = std::abs(p.z - me.z);
        EXPECT_GE(dx, kLowRadius - 0.01f) << c.dump();
        EXPECT_LE(dx, kSpawnRadius + kLowRadius + 0.01f) << c.dump();
        EXPECT_GE(dz, kLowRadius - 0.01f) << c.dump();
        EXPECT_LE(dz, kSpawnRadius + kLowRadius + 0.01f) << c.dump();
        // On ground or a block, half a unit above it.
        std::string groundTag;
        const std::optional<tv::Vec3> g = GroundUnder(p.x, p.z, &groundTag);
        ASSERT_TRUE(g) << c.dump();
        EXPECT_NEAR(p.y, g->y + 0.5f, 0.01f) << c.dump();
        EXPECT_TRUE(groundTag == "ground" || groundTag == "block") << groundTag;
        EXPECT_GT(c["hp"].get<int>(), 0);
    }

    // Stand a few steps from the nearest one: it growls into a chase and its blows land,
    // scaled by the leather armour (three quarters, halves to even).
    std::optional<Json> foe = Nearest(night, me, "hostile");
    ASSERT_TRUE(foe);
    tv::Vec3 foePos = Pos((*foe)["pos"]);
    const std::string kind = (*foe)["template"];
    const std::set<int> blows = {9, 6};  // a ghoul's 12 and a wolf's 8, times 0.75
    std::optional<tv::Vec3> stand;
    for (float dx : {4.0f, -4.0f}) {
        for (float dz : {0.0f, 4.0f, -4.0f}) {
            std::string t;
            auto g = GroundUnder(foePos.x + dx, foePos.z + dz, &t);
            if (!stand && g && (t == "ground" || t == "block") && std::abs(g->y - (foePos.y - 0.5f)) < 0.6f) stand = g;
        }
    }
    ASSERT_TRUE(stand) << "no level ground beside " << foe->dump();
    Run("tp " + At(stand->x, stand->y + 1.0f, stand->z));
    Run("frames 2");
    bool chased = false, hurt = false;
    int hp = Dump()["player"]["hp"];
    for (int i = 0; i < 120 && !hurt; ++i) {
        Run("seconds 0.1");
        Json d = Dump();
        if (auto f = Nearest(d, foePos, "hostile")) {
            foePos = Pos((*f)["pos"]);
            chased = chased || (*f)["chase"].get<bool>();
        }
        const int now = d["player"]["hp"];
        if (now < hp) {
            EXPECT_TRUE(blows.count(hp - now) || blows.count(hp - now - 6) || blows.count(hp - now - 9))
                << "a blow cost " << hp - now;
            hurt = true;
        }
        hp = now;
    }
    EXPECT_TRUE(chased) << kind << " never gave chase";
    EXPECT_TRUE(hurt) << kind << " never landed a blow";

    // Strike it down with the sword: 45 a strike; at 0 it falls, leaves the population and is
    // gone 5 s later.
    const size_t before = Dump()["population"]["hostile"];
    bool down = false;
    for (int strike = 0; strike < 20 && !down; ++strike) {
        Json d = Dump();
        auto f = Nearest(d, foePos, "hostile");
        ASSERT_TRUE(f);
        foePos = Pos((*f)["pos"]);
        down = (*f)["dying"].get<bool>();
        if (down) break;
        Run("lookat " + At(foePos.x, foePos.y + 0.3f, foePos.z));
        Run("attack");
        Run("seconds 0.45");
    }
    ASSERT_TRUE(down) << "the " << kind << " never fell";
    Json fallen = Dump();
    auto f = Nearest(fallen, foePos, "hostile");
    ASSERT_TRUE(f);
    EXPECT_LE((*f)["hp"].get<int>(), 0);
    EXPECT_FALSE((*f)["active"].get<bool>());
    EXPECT_EQ(fallen["population"]["hostile"], before - 1);
    Run("seconds 5.2");
    bool stillThere = false;
    // The dump is kept: a loop over a member of the temporary would read freed memory.
    const Json afterFall = Dump();
    ASSERT_TRUE(afterFall.contains("creatures"));
    for (const Json& c : afterFall["creatures"]) stillThere = stillThere || (c["dying"] == true && tv::Distance(Pos(c["pos"]), foePos) < 0.5f);
    EXPECT_FALSE(stillThere) << "the fallen creature is gone";

    // Daybreak: every hostile creature falls at once and goes, and the neutral ones are topped up.
    Run("tp 4 2.5 6");
    Run("hour 23");
    UntilSwitched("Day");
    Json dawn = Dump();
    EXPECT_EQ(dawn["population"]["hostile"], 0u);
    for (const Json& c : dawn["creatures"]) {
        if (c["kind"] == "hostile") EXPECT_TRUE(c["dying"].get<bool>()) << c.dump();
    }
    EXPECT_EQ(dawn["population"]["neutral"], kNeutrals);
    Run("seconds 5.2");
    EXPECT_EQ(Count(Dump(), "hostile"), 0u);
}

TEST_F(CreatureScenario, AGameRestoredAtNightHasHostilesAndNoNeutralsUntilDaybreak) {
    ASSERT_NO_FATAL_FAILURE(Play());
    Run("dt 0.05");
    ASSERT_EQ(Dump()["population"]["neutral"], kNeutrals);
    Run("hour 15");
    UntilSwitched("Night");
    Run("background");
    Run("scene menu");
    ASSERT_NO_FATAL_FAILURE(Play());
    Run("seconds 1");
    Json restored = Dump();
    EXPECT_EQ(restored["time"]["timeOfDay"], "Night");
    EXPECT_EQ(restored["population"]["neutral"], 0u);
    EXPECT_EQ(Count(restored, "neutral"), 0u);
    EXPECT_EQ(restored["population"]["hostile"], kHostiles);
    Run("hour 23");
    UntilSwitched("Day");
    EXPECT_EQ(Dump()["population"]["neutral"], kNeutrals);
}

}  // namespace
