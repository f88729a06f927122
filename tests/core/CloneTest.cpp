// Template clones: fresh trees whose internal references point into the clone, OnCreate inside
// the clone call, creation order between component types, failures that leave nothing behind.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace {

// Components are made by the builder and have no way back to the test, so they write their names
// here in the order their OnCreate runs. Whoever reads it must clear it first.
std::vector<std::string> g_created;

struct Linker : tv::Component {
    int health = 0;
    tv::Ref<tv::SceneObject> target;
    tv::Ref<Linker> peer;
    // Set from inside OnCreate, the one moment that matters: a look at target after the clone call
    // could not tell when it was resolved.
    bool linkedAtCreate = false;
    void OnCreate() override {
        linkedAtCreate = target.IsAlive();
        g_created.push_back("Linker");
    }
};
struct Early : tv::Component {
    void OnCreate() override { g_created.push_back("Early"); }
};
struct Middle : tv::Component {
    void OnCreate() override { g_created.push_back("Middle"); }
};
struct Late : tv::Component {
    void OnCreate() override { g_created.push_back("Late"); }
};

// The lambda runs during static initialisation, so the types are known by name before any test
// builds a description. The variable exists just to trigger it.
const bool registered = [] {
    tv::RegisterComponent<Linker>("CoreTestLinker", [](auto& t) {
        // Only these three can be set from a description; linkedAtCreate is left out because the
        // component fills it in itself.
        t.Field("health", &Linker::health);
        t.Field("target", &Linker::target);
        t.Field("peer", &Linker::peer);
    });
    tv::RegisterComponent<Early>("CoreTestEarly");
    tv::RegisterComponent<Middle>("CoreTestMiddle", [](auto& t) { t.After({"CoreTestEarly"}); });
    // Middle already comes after Early, so Late ends up two steps from the start: Early 0, Middle
    // 1, Late 2.
    tv::RegisterComponent<Late>("CoreTestLate", [](auto& t) { t.After({"CoreTestMiddle", "CoreTestEarly"}); });
    return true;
}();

tv::ObjectDesc Named(const char* name) {
    tv::ObjectDesc s;
    s.name = name;
    return s;
}

// A root pointing at its child, and a child pointing back at the root's component.
tv::Template LinkedPair() {
    tv::ObjectDesc root = Named("Root");
    // The same path serves both kinds of reference: target takes the object at "Child", peer the
    // Linker found on it.
    root.With({"CoreTestLinker", {{"health", 5}, {"target", "Child"}, {"peer", "Child"}}});
    tv::ObjectDesc child = Named("Child");
    child.position = {0, 1, 0};
    // Paths start at the root of the template and not at the object that holds them, so "."
    // written on the child means the root.
    child.With({"CoreTestLinker", {{"target", "."}, {"peer", "."}}});
    root.Child(child);
    return tv::Template("pair", root);
}

class Clones : public tvtest::CoreFixture {
protected:
    // The list outlives each test, so it is emptied before the test body runs.
    Clones() { g_created.clear(); }
};

TEST_F(Clones, InternalReferencesPointIntoEachClone) {
    const tv::Template t = LinkedPair();
    tv::SceneObject* a = tv::ObjectBuilder::Clone(scene(), t, {0, 0, 0}, tv::IdentityRotation());
    // The second clone is what gives the check its point: with one alone, references shared
    // through the template would go unnoticed.
    tv::SceneObject* b = tv::ObjectBuilder::Clone(scene(), t, {5, 0, 0}, tv::IdentityRotation());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (tv::SceneObject* clone : {a, b}) {
        ASSERT_EQ(clone->children().size(), 1u);
        tv::SceneObject* child = clone->children()[0];
        auto* rootLink = clone->GetComponent<Linker>();
        auto* childLink = child->GetComponent<Linker>();
        ASSERT_NE(rootLink, nullptr);
        ASSERT_NE(childLink, nullptr);
        EXPECT_EQ(rootLink->health, 5);
        EXPECT_EQ(rootLink->target.Get(), child);
        EXPECT_EQ(rootLink->peer.Get(), childLink);
        EXPECT_EQ(childLink->target.Get(), clone);
        EXPECT_EQ(childLink->peer.Get(), rootLink);
        EXPECT_TRUE(rootLink->linkedAtCreate) << "references are resolved before OnCreate";
    }
    // OnCreate ran inside each clone call, once per component.
    EXPECT_EQ(g_created.size(), 4u);
}

TEST_F(Clones, ClonePoseAndParent) {
    const tv::Template t = LinkedPair();
    tv::SceneObject& holder = scene().CreateObject("holder");
    // The parent is moved and turned so that world and local poses differ. The pose given to Clone
    // is in world space and must come out unchanged; read as local, it would put the clone
    // somewhere else.
    holder.transform().SetPosition({10, 0, 0});
    holder.transform().SetEulerAngles({0, 90, 0});
    const tv::Quat rot = tv::EulerRotation(0, 45, 0);
    tv::SceneObject* c = tv::ObjectBuilder::Clone(scene(), t, {1, 2, 3}, rot, &holder);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->parent(), &holder);
    EXPECT_LT(tv::Distance(c->transform().position(), {1, 2, 3}), 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows
    // a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(c->transform().rotation(), rot)), 0.9999f);
    // The child keeps its authored local offset, turned with its root.
    EXPECT_LT(tv::Distance(c->children()[0]->transform().position(), {1, 3, 3}), 1e-4f);
    // The engine-wide form clones into the running scene too.
    EXPECT_NE(tv::Clone(t, {0, 0, 0}, tv::IdentityRotation()), nullptr);
    // A null template gives null and no object. The cast is there to choose the overload that
    // takes a pointer.
    EXPECT_EQ(tv::Clone(static_cast<const tv::Template*>(nullptr), {0, 0, 0}, tv::IdentityRotation()), nullptr);
}

TEST_F(Clones, CreationFollowsDeclaredOrder) {
    tv::ObjectDesc root = Named("Root");
    // Written in the wrong order on purpose of the check: Late stands before Middle on the root,
    // and the Early they both wait for is on the child.
    root.With({"CoreTestLate"}).With({"CoreTestMiddle"});
    tv::ObjectDesc child = Named("Child");
    child.With({"CoreTestEarly"}).With({"CoreTestLate"});
    root.Child(child);
    ASSERT_NE(tv::ObjectBuilder::Clone(scene(), tv::Template("order", root), {}, tv::IdentityRotation()), nullptr);
    // The order holds across the whole tree: the child's Early runs before the root's Middle, and
    // both Lates come last.
    EXPECT_EQ(g_created, (std::vector<std::string>{"Early", "Middle", "Late", "Late"}));
    EXPECT_EQ(tv::ComponentRegistry::Rank("CoreTestLate"), 2);
}

TEST_F(Clones, FailuresNameTheFieldAndLeaveNothingBehind) {
    struct Case {
        const char* name;
        tv::ComponentDesc component;
        const char* message;
    };
    // Each message is a part of the full error. The last case finds its object, "Plain", but that
    // carries no Linker for peer to point at.
    const Case cases[] = {
        {"unknown type", {"CoreTestNoSuchType"}, "unknown component type"},
        {"unknown field", {"CoreTestLinker", {{"strength", 1}}}, "CoreTestLinker.strength"},
        {"wrong kind", {"CoreTestLinker", {{"health", "lots"}}}, "expected a whole number"},
        {"missing target", {"CoreTestLinker", {{"target", "Nowhere"}}}, "no object at \"Nowhere\""},
        {"wrong component", {"CoreTestLinker", {{"peer", "Plain"}}}, "has no component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_created.clear();
        tv::LogCapture log;
        tv::ObjectDesc root = Named("Root");
        // Early is sound and stands first, so it would show up in the list if creation began
        // before the faulty component was noticed.
        root.With({"CoreTestEarly"}).With(c.component);
        root.Child(Named("Plain"));
        std::string error;
        EXPECT_EQ(tv::ObjectBuilder::Clone(scene(), tv::Template("bad", root), {}, tv::IdentityRotation(), nullptr,
                                           &error),
                  nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The error must also say which object is at fault, not just which field.
        EXPECT_NE(error.find("Root"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains("cannot clone \"bad\""));
        EXPECT_TRUE(g_created.empty()) << "no OnCreate runs for a failed clone";
        // A frame runs before the count, so anything whose removal waits for a frame is gone as
        // well and only real leftovers are counted.
        engine.RunFrame(0.02f);
        EXPECT_EQ(scene().ObjectCount(), 0u);
    }
}

}  // namespace
