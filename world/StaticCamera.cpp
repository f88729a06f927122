#include "world/StaticCamera.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void StaticCamera::OnStart() { cam = tv::Camera::Main(); }

void StaticCamera::OnAfterFrame() {
    // A main camera made after the start (a scene still settling) is picked up here.
    if (!cam) cam = tv::Camera::Main();
    if (tv::Camera* main = cam.Get()) transform().SetRotation(main->transform().rotation());
}

void StaticCamera::OnBeforeCameraDraw(tv::Camera& camera) {
    // Only around this object's own camera: the notices come for every camera that draws.
    if (&camera.object() == &object()) tv::RenderSettings::fog = false;
}

void StaticCamera::OnAfterCameraDraw(tv::Camera& camera) {
    if (&camera.object() == &object()) tv::RenderSettings::fog = true;
}

namespace {
const bool registered = tv::RegisterComponent<StaticCamera>("StaticCamera");
}  // namespace

}  // namespace Thornvale
