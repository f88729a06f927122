/*
 * Casts a ray from the main camera at intervals and keeps currentDO on the detectable component
 * last struck, calling Detected and UnDetected as that changes.
 */
#include "crafting/Detector.h"

#include "common/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

namespace {

// The detectable component on `object`, or nullptr.
tv::Component* DetectableOn(const tv::SceneObject& object) {
    for (const auto& c : object.components()) {
        // The first detectable component in the object's order is the one used.
        if (dynamic_cast<DetectableObject*>(c.get())) return c.get();
    }
    return nullptr;
}

}  // namespace

DetectableObject* Detector::Current() const { return dynamic_cast<DetectableObject*>(currentDO.Get()); }

void Detector::OnFrame() {
    timer += tv::Time::Delta();
    if (timer > kInterval) {
        // The remainder is dropped, not carried over: with frames of 0.03 s the cast comes on the
        // fourth, at 0.12 s.
        timer = 0.0f;
        Cast();
    }
}

void Detector::Cast() {
    tv::Camera* camera = tv::Camera::Main();
    if (!camera) return;
    const std::optional<tv::RayHit> hit = scene().System<tv::PhysicsWorld>().Raycast(
        camera->transform().position(), camera->transform().forward(), kReach, Layers::kDetectorMask);
    if (!hit || !hit->object) {
        if (DetectableObject* current = Current()) current->UnDetected();
        // Clearing the reference means further misses do not report the same departure again.
        currentDO.Reset();
        return;
    }
    tv::Component* found = DetectableOn(*hit->object);
    // Something on the stations' layer that is no station: the one in view stays.
    if (!found) return;
    // The old station is told before the new one; a repeated hit on the same station skips this.
    if (DetectableObject* current = Current(); current && currentDO.Get() != found) current->UnDetected();
    currentDO = found;
    dynamic_cast<DetectableObject*>(found)->Detected();
}

namespace {
const bool registered = tv::RegisterComponent<Detector>("Detector");
}  // namespace

}  // namespace Thornvale
