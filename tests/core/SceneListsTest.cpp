// The scene's kept lists (objects, components to start, per-frame hooks) after removals that
// leave gaps and removals that close them: what is left runs, in creation order, and what went
// is never called.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CoreFixture.h"

namespace tvtest {
namespace {

struct Counted : tv::Component {
    std::vector<std::string>* log = nullptr;
    int starts = 0;
    void OnStart() override { ++starts; }
    void OnFrame() override { log->push_back(object().name); }
    void OnAfterFrame() override {}
};

// Hears every per-frame hook, each written down as its kind and its object's name.
struct EveryHook : tv::Component {
    std::vector<std::string>* log = nullptr;
    void OnPhysicsStep() override { log->push_back("step " + object().name); }
    void OnFrame() override { log->push_back("frame " + object().name); }
    void OnAfterFrame() override { log->push_back("after " + object().name); }
};

class SceneListsTest : public CoreFixture {
protected:
    // Objects "0".."n-1", each with a Counted writing to `log`.
    std::vector<tv::SceneObject*> Make(int n) {
        std::vector<tv::SceneObject*> made;
        for (int i = 0; i < n; ++i) {
            tv::SceneObject& o = scene().CreateObject(std::to_string(i));
            o.AddComponent<Counted>().log = &log;
            made.push_back(&o);
        }
        return made;
    }
    std::vector<std::string> Names(const std::vector<int>& ids) {
        std::vector<std::string> out;
        for (int id : ids) out.push_back(std::to_string(id));
        return out;
    }
    std::vector<std::string> log;
};

TEST_F(SceneListsTest, RemovalsThatLeaveGapsAndThatCloseThemKeepTheRestInOrder) {
    auto objects = Make(10);
    // Destroyed before they ever start: they must not start later either.
    scene().Destroy(*objects[1]);
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names({0, 2, 3, 4, 5, 6, 7, 8, 9}));
    // A few gaps: the lists keep them for now.
    scene().Destroy(*objects[4]);
    scene().Destroy(*objects[9]);
    Frames(1, 0.02f);
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names({0, 2, 3, 5, 6, 7, 8}));
    EXPECT_EQ(scene().ObjectCount(), 7u);
    // Past half: the lists close up, and newcomers join at the end.
    for (int i : {0, 3, 5}) scene().Destroy(*objects[i]);
    Frames(1, 0.02f);
    auto more = Make(2);
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names({2, 6, 7, 8, 0, 1}));
    EXPECT_EQ(scene().ObjectCount(), 6u);
    EXPECT_EQ(scene().FindFirst<Counted>(), objects[2]->GetComponent<Counted>());
    EXPECT_EQ(scene().FindAll<Counted>().size(), 6u);
    for (tv::SceneObject* o : {objects[2], objects[6], more[1]}) EXPECT_EQ(o->GetComponent<Counted>()->starts, 1);
}

TEST_F(SceneListsTest, AnInactiveComponentWaitsToStartThroughOtherRemovals) {
    auto objects = Make(4);
    objects[3]->SetActive(false);
    Frames(1, 0.02f);
    scene().Destroy(*objects[0]);
    scene().Destroy(*objects[1]);
    scene().Destroy(*objects[2]);
    Frames(2, 0.02f);
    Counted& waiting = *objects[3]->GetComponent<Counted>();
    EXPECT_EQ(waiting.starts, 0);
    objects[3]->SetActive(true);
    log.clear();
    Frames(2, 0.02f);
    EXPECT_EQ(waiting.starts, 1);
    EXPECT_EQ(log, Names({3, 3}));
}

// Writes its object's name when it starts; on start it may switch another object on and make a
// newcomer that starts the same way.
struct StartLogged : tv::Component {
    std::vector<std::string>* log = nullptr;
    tv::SceneObject* wakes = nullptr;
    std::string makes;
    void OnStart() override {
        log->push_back(object().name);
        if (wakes) wakes->SetActive(true);
        if (!makes.empty()) scene().CreateObject(makes).AddComponent<StartLogged>().log = log;
    }
};

// Components not active when their start comes wait, and start once switched on, in the order
// they would meet every other waiting one and every newcomer. Each case's frames, one a step:
// what is made and switched on or off before it, and who started in it.
TEST_F(SceneListsTest, ComponentsWaitingWhileInactiveStartInTheirOrderAmongNewcomers) {
    std::vector<std::string> starts;
    std::unordered_map<std::string, tv::SceneObject*> made;
    auto make = [&](const std::string& name, bool active, tv::SceneObject* parent = nullptr) -> StartLogged& {
        tv::SceneObject& o = scene().CreateObject(name, parent);
        if (!active) o.SetActive(false);
        made[name] = &o;
        auto& c = o.AddComponent<StartLogged>();
        c.log = &starts;
        return c;
    };
    auto frame = [&] {
        starts.clear();
        Frames(1, 0.02f);
        return starts;
    };
    using V = std::vector<std::string>;

    // Two wait; one is switched on between two newcomers: it goes first, as it was in the list.
    make("a", false);
    make("b", false);
    make("c", true);
    EXPECT_EQ(frame(), V({"c"}));
    EXPECT_EQ(frame(), V({}));
    make("d", true);
    made["b"]->SetActive(true);
    make("e", true);
    EXPECT_EQ(frame(), V({"b", "d", "e"}));
    // Newcomers pass a waiting one by; switched on later, it starts alone.
    make("f", true);
    EXPECT_EQ(frame(), V({"f"}));
    made["a"]->SetActive(true);
    EXPECT_EQ(frame(), V({"a"}));

    // A start switching on one looked at earlier in the same frame: that one waits a frame, and
    // still goes before the newcomer made in the same start. One later in the list starts at once.
    make("g", false);
    StartLogged& h = make("h", true);
    h.wakes = made["g"];
    h.makes = "n1";
    StartLogged& i = make("i", true);
    make("j", false);
    i.wakes = made["j"];
    EXPECT_EQ(frame(), V({"h", "i", "j"}));
    EXPECT_EQ(frame(), V({"g", "n1"}));

    // Waiting behind a newcomer made in a start, then switched on after another newcomer.
    StartLogged& k = make("k", true);
    k.makes = "n2";
    make("l", false);
    EXPECT_EQ(frame(), V({"k"}));
    EXPECT_EQ(frame(), V({"n2"}));
    make("m", true);
    made["l"]->SetActive(true);
    EXPECT_EQ(frame(), V({"l", "m"}));

    // Switched off as a component, or under a parent switched off, and back by enabling it or
    // by moving the object out from under that parent.
    StartLogged& o = make("o", true);
    o.SetEnabled(false);
    make("p", false);
    make("q", true, made["p"]);
    make("r", true);
    EXPECT_EQ(frame(), V({"r"}));
    EXPECT_EQ(frame(), V({}));
    made["q"]->SetParent(nullptr);
    o.SetEnabled(true);
    EXPECT_EQ(frame(), V({"o", "q"}));
    // One destroyed while it waits never starts; the others still do.
    make("s", false);
    make("t", false);
    EXPECT_EQ(frame(), V({}));
    scene().Destroy(*made["s"]);
    EXPECT_EQ(frame(), V({}));
    made["t"]->SetActive(true);
    made["p"]->SetActive(true);
    EXPECT_EQ(frame(), V({"p", "t"}));
}

// Every way a component stops being called, undone: it is called again from its own place in
// the order, in every hook, also after the lists closed their gaps meanwhile, and newcomers made
// meanwhile still come after it.
TEST_F(SceneListsTest, ASwitchedOffComponentComesBackInItsOwnPlace) {
    struct Way {
        const char* name;
        void (*off)(tv::Scene&, tv::SceneObject& object, tv::Component& c);
        void (*on)(tv::Scene&, tv::SceneObject& object, tv::Component& c);
    };
    const Way ways[] = {
        {"object inactive", [](tv::Scene&, tv::SceneObject& o, tv::Component&) { o.SetActive(false); },
         [](tv::Scene&, tv::SceneObject& o, tv::Component&) { o.SetActive(true); }},
        {"parent inactive", [](tv::Scene&, tv::SceneObject& o, tv::Component&) { o.parent()->SetActive(false); },
         [](tv::Scene&, tv::SceneObject& o, tv::Component&) { o.parent()->SetActive(true); }},
        {"moved under an inactive object",
         [](tv::Scene& s, tv::SceneObject& o, tv::Component&) {
             tv::SceneObject& off = s.CreateObject("Off");
             off.SetActive(false);
             o.SetParent(&off);
         },
         [](tv::Scene& s, tv::SceneObject& o, tv::Component&) { o.SetParent(s.Find("Holder/Holder")); }},
        {"disabled", [](tv::Scene&, tv::SceneObject&, tv::Component& c) { c.SetEnabled(false); },
         [](tv::Scene&, tv::SceneObject&, tv::Component& c) { c.SetEnabled(true); }},
        {"idle", [](tv::Scene&, tv::SceneObject&, tv::Component& c) { c.Idle(true); },
         [](tv::Scene&, tv::SceneObject&, tv::Component& c) { c.Idle(false); }},
    };
    for (const Way& way : ways) {
        for (bool compacted : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (compacted ? ", lists closed up meanwhile" : ""));
            engine.SetScene(std::make_unique<tv::Scene>("test"));
            tv::SceneObject& holder = scene().CreateObject("Holder");
            std::vector<tv::SceneObject*> objects;
            for (const char* name : {"a", "b", "c"}) {
                // b under a parent of its own.
                tv::SceneObject* parent = std::string(name) == "b" ? &scene().CreateObject("Holder", &holder) : &holder;
                tv::SceneObject& o = scene().CreateObject(name, parent);
                o.AddComponent<EveryHook>().log = &log;
                objects.push_back(&o);
            }
            std::vector<std::string> elsewhere;
            auto doomed = Make(compacted ? 8 : 0);
            for (tv::SceneObject* o : doomed) o->GetComponent<Counted>()->log = &elsewhere;
            Frames(1, 0.02f);
            tv::SceneObject& b = *objects[1];
            tv::Component& hooked = *b.GetComponent<EveryHook>();
            way.off(scene(), b, hooked);
            log.clear();
            Frames(1, 0.02f);
            EXPECT_EQ(log, (std::vector<std::string>{"step a", "step c", "frame a", "frame c", "after a", "after c"}));
            for (tv::SceneObject* o : doomed) scene().Destroy(*o);
            Frames(1, 0.02f);
            tv::SceneObject& late = scene().CreateObject("late", &holder);
            late.AddComponent<EveryHook>().log = &log;
            Frames(1, 0.02f);
            way.on(scene(), b, hooked);
            log.clear();
            Frames(1, 0.02f);
            EXPECT_EQ(log, (std::vector<std::string>{"step a", "step b", "step c", "step late", "frame a", "frame b",
                                                     "frame c", "frame late", "after a", "after b", "after c",
                                                     "after late"}));
        }
    }
}

// Switched back on within the walk of a hook, a component further on is called in that walk,
// as it was when every component was looked at; one already passed waits for the next frame.
TEST_F(SceneListsTest, AComponentWokenDuringAWalkIsCalledWhenItsPlaceComes) {
    struct Waker : tv::Component {
        tv::Component* wake = nullptr;
        std::vector<std::string>* log = nullptr;
        void OnFrame() override {
            log->push_back("waker");
            if (wake) wake->Idle(false);
        }
    };
    auto before = Make(1);
    tv::SceneObject& w = scene().CreateObject("waker");
    Waker& waker = w.AddComponent<Waker>();
    waker.log = &log;
    auto after = Make(1);
    Frames(1, 0.02f);
    tv::Component& first = *before[0]->GetComponent<Counted>();
    tv::Component& last = *after[0]->GetComponent<Counted>();
    first.Idle(true);
    last.Idle(true);
    waker.wake = &last;
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"waker", "0"}));
    waker.wake = &first;
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"waker", "0"}));
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "waker", "0"}));
}

// Hundreds of places, most switched off, some of those freed so the lists close up: the ones
// switched on are called in order, each once, wherever their place lands, and those switched
// back on after the lists closed up come back in their own places.
TEST_F(SceneListsTest, ManySwitchedOffPlacesAreSteppedOverThroughClosingUp) {
    constexpr int kCount = 300;
    auto objects = Make(kCount);
    Frames(1, 0.02f);
    // Switched on: every seventh, and a run across a boundary of 64 places (60..70).
    auto on = [](int i) { return i % 7 == 0 || (i >= 60 && i <= 70); };
    for (int i = 0; i < kCount; ++i) {
        if (!on(i)) objects[i]->GetComponent<Counted>()->Idle(true);
    }
    std::vector<int> expected;
    for (int i = 0; i < kCount; ++i) {
        if (on(i)) expected.push_back(i);
    }
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names(expected));
    // Free more than half, all of them switched off, so the lists close up and places move.
    std::vector<bool> gone(kCount, false);
    for (int i = 0; i < kCount; ++i) {
        if (!on(i) && i % 3 != 0) {
            scene().Destroy(*objects[i]);
            gone[i] = true;
        }
    }
    Frames(1, 0.02f);
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names(expected));
    // Wake the ones left asleep: everything left runs, in its old order.
    expected.clear();
    for (int i = 0; i < kCount; ++i) {
        if (gone[i]) continue;
        expected.push_back(i);
        if (!on(i)) objects[i]->GetComponent<Counted>()->Idle(false);
    }
    log.clear();
    Frames(1, 0.02f);
    EXPECT_EQ(log, Names(expected));
}

}  // namespace
}  // namespace tvtest
