#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

bool RenderSettings::fog = true;
Color RenderSettings::fogColor{0.7f, 0.8f, 0.9f, 1.0f};
float RenderSettings::fogStart = 30.0f;
float RenderSettings::fogEnd = 90.0f;
Color RenderSettings::ambientColor{0.35f, 0.35f, 0.4f, 1.0f};

void Camera::OnCreate() {}

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    if (!e || !e->scene()) return nullptr;
    for (Camera* c : e->scene()->FindAll<Camera>()) {
        if (c->isMain && c->IsActive()) return c;
    }
    return nullptr;
}

namespace {
const bool enums = EnumNames::Register<ClearMode>({{"Color", ClearMode::Color}, {"DepthOnly", ClearMode::DepthOnly}}) &&
                   EnumNames::Register<MeshShape>({{"Cube", MeshShape::Cube},
                                                   {"Quad", MeshShape::Quad},
                                                   {"Sphere", MeshShape::Sphere},
                                                   {"Cylinder", MeshShape::Cylinder}});

const bool camera = RegisterComponent<Camera>("Camera", [](auto& t) {
    t.Field("depth", &Camera::depth);
    t.Field("clearMode", &Camera::clearMode);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("isMain", &Camera::isMain);
});

const bool light = RegisterComponent<Light>("Light", [](auto& t) {
    t.Field("intensity", &Light::intensity);
    t.Field("color", &Light::color);
});

const bool renderer = RegisterComponent<MeshRenderer>("MeshRenderer", [](auto& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("material", &MeshRenderer::material);
    t.Field("sprite", &MeshRenderer::sprite);
    t.Field("color", &MeshRenderer::color);
    t.Field("isStatic", &MeshRenderer::isStatic);
    t.Field("visible", &MeshRenderer::visible);
});
}  // namespace

}  // namespace tv
