// The scene's kept lists (objects, components to start, per-frame hooks) after removals that
// leave gaps and removals that close them: what is left runs, in creation order, and what went
// is never called.
#include <string>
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

}  // namespace
}  // namespace tvtest
