#pragma once
// A running engine with one empty scene, and helpers that build colliders and bodies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/CoreFixture.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace tvtest {

// Writes every trigger call its object hears as "<object> enter|stay|exit <other object>".
class TriggerRecorder : public tv::Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(tv::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(tv::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(tv::Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, tv::Collider& other) {
        if (log) log->push_back(object().name + " " + what + " " + other.object().name);
    }
};

class PhysicsFixture : public CoreFixture {
protected:
    tv::PhysicsWorld& world() { return scene().System<tv::PhysicsWorld>(); }

    tv::SceneObject& Object(const std::string& name, const tv::Vec3& position, int layer = 0,
                            tv::SceneObject* parent = nullptr) {
        tv::SceneObject& o = scene().CreateObject(name, parent);
        o.SetLayer(layer);
        o.transform().SetPosition(position);
        return o;
    }
    // A static box (a unit block by default).
    tv::BoxCollider& Block(const std::string& name, const tv::Vec3& position, int layer = 0,
                           const tv::Vec3& size = tv::Vec3(1.0f), bool trigger = false) {
        tv::SceneObject& o = Object(name, position, layer);
        auto& box = o.AddComponent<tv::BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return box;
    }
    // A dynamic ball; gravity off unless asked for.
    tv::RigidBody& Ball(const std::string& name, const tv::Vec3& position, float radius = 0.5f, float mass = 1.0f,
                        bool gravity = false, int layer = 0) {
        tv::SceneObject& o = Object(name, position, layer);
        auto& sphere = o.AddComponent<tv::SphereCollider>();
        sphere.radius = radius;
        auto& rb = o.AddComponent<tv::RigidBody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        return rb;
    }
    TriggerRecorder& Record(tv::SceneObject& o) {
        auto& r = o.AddComponent<TriggerRecorder>();
        r.log = &events;
        return r;
    }
    // Frames of exactly one physics step each.
    void Steps(int count) { Frames(count, tv::Time::FixedStep()); }
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }

    std::vector<std::string> events;
};

}  // namespace tvtest
