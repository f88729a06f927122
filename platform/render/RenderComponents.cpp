/*
 * Looks up the cameras, lights and mesh renderers that count in a scene, builds camera matrices,
 * and holds the global fog and ambient values. The lookups walk the Listed<T> entries and filter
 * them by scene and active state through LiveIn. Mesh renderers also report to their scene's
 * RenderLists: on creation, on each marked change and on destruction. The constants in the last
 * namespace exist for their initialisers, which register enum names, the "render" settings section
 * and the component fields during static initialisation.
 */
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ViewSettings.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderLists.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneSettings.h"

namespace tv {

bool RenderSettings::fog = RenderSettings::kDefaultFog;
Color RenderSettings::fogColor = RenderSettings::kDefaultFogColor;
float RenderSettings::fogStart = RenderSettings::kDefaultFogStart;
float RenderSettings::fogEnd = RenderSettings::kDefaultFogEnd;
Color RenderSettings::ambientColor = RenderSettings::kDefaultAmbientColor;

void RenderSettings::Reset() {
    fog = kDefaultFog;
    fogColor = kDefaultFogColor;
    fogStart = kDefaultFogStart;
    fogEnd = kDefaultFogEnd;
    ambientColor = kDefaultAmbientColor;
}

namespace {
// Live on an object of `scene` that is not on its way out.
template <class T>
bool LiveIn(const T* c, const Scene& scene) {
    // An object marked for destruction keeps its components until it is freed, so that flag is
    // tested as well as the active state.
    return &c->scene() == &scene && !c->object().IsDestroyed() && c->IsActive();
}
}  // namespace

void Camera::OnCreate() {}

Camera* Camera::Main() {
    Engine* e = Engine::Current();
    // Null without a running engine or a scene, and also when no live camera has isMain set, so
    // callers must check.
    if (!e || !e->scene()) return nullptr;
    // The earliest made of several main cameras wins, whatever order the list is in.
    Camera* best = nullptr;
    for (const auto* entry : Listed<Camera>::All()) {
        Camera* c = entry->owner();
        if (!c->isMain || !LiveIn(c, *e->scene())) continue;
        if (!best || c->order_ < best->order_) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::InScene(const Scene& scene) {
    std::vector<Camera*> out;
    for (const auto* entry : Listed<Camera>::All()) {
        if (LiveIn(entry->owner(), scene)) out.push_back(entry->owner());
    }
    // std::sort is not stable, so equal depths are settled by order_: cameras with (depth, order_)
    // of (1, 0), (0, 1), (1, 2) come out with orders 1, 0, 2.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
    });
    return out;
}

uint64_t Camera::NextOrder() {
    // One counter for all scenes, never reset, so numbers stay comparable between cameras. It is a
    // plain integer: calls must not overlap between threads.
    static uint64_t next = 0;
    return next++;
}

// The translation applies first, then the rotation. The conjugate equals the inverse only for a
// unit quaternion. An unrotated camera at (0, 0, -5) maps the world origin to (0, 0, 5), in front
// of it.
Mat4 Camera::ViewMatrix() const {
    const Transform& t = object().transform();
    // The inverse of the camera's pose, without its scale: camera space keeps +Z forward.
    return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
}

float Camera::EffectiveFieldOfView() const {
    return fieldOfViewFromSettings ? ViewSettings::fieldOfView : fieldOfView;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // The clamps keep the matrix finite: an angle of 0 or 180 degrees has no usable tangent, and
    // near and far must differ. With both clips at 0, near becomes 0.001 and far 0.011.
    const float fov = glm::radians(std::clamp(EffectiveFieldOfView(), 1.0f, 179.0f));
    const float nearPlane = std::max(nearClip, 0.001f);
    const float farPlane = std::max(farClip, nearPlane + 0.01f);
    // Left-handed to match the +Z forward view, with depth from -1 to 1. An aspect of zero or
    // less, as from an empty window, counts as 1.
    return glm::perspectiveLH_NO(fov, aspect > 0.0f ? aspect : 1.0f, nearPlane, farPlane);
}

std::vector<Light*> Light::InScene(const Scene& scene) {
    std::vector<Light*> out;
    for (const auto* entry : Listed<Light>::All()) {
        Light* l = entry->owner();
        // Lights with zero or negative intensity are left out; the result keeps the list's order.
        if (l->intensity > 0.0f && LiveIn(l, scene)) out.push_back(l);
    }
    return out;
}

Vec3 Light::Direction() const { return object().transform().forward(); }

// The scene's lists outlive its renderers: systems go after the objects.
MeshRenderer::~MeshRenderer() {
    if (lists_) lists_->Forget(*this);
}

void MeshRenderer::OnCreate() {
    lists_ = &scene().System<RenderLists>();
    lists_->Note(*this);
}

void MeshRenderer::MarkChanged() {
    // Asks for a full reading at the next RenderLists::Update, not just the placement; repeated
    // calls before then queue it once. Before OnCreate it does nothing, and nothing is lost, since
    // OnCreate notes the renderer itself.
    if (lists_) lists_->Note(*this);
}

// Tests each renderer's present state on every call, so unlike RenderLists it needs no Update
// first, but costs a walk of the whole list.
std::vector<MeshRenderer*> MeshRenderer::InScene(const Scene& scene) {
    std::vector<MeshRenderer*> out;
    for (const auto* entry : Listed<MeshRenderer>::All()) {
        MeshRenderer* r = entry->owner();
        if (r->visible && LiveIn(r, scene)) out.push_back(r);
    }
    return out;
}

namespace {
// The && chain registers MeshShape only if registering ClearMode returned true.
const bool enums = EnumNames::Register<ClearMode>({{"Color", ClearMode::Color}, {"DepthOnly", ClearMode::DepthOnly}}) &&
                   EnumNames::Register<MeshShape>({{"Cube", MeshShape::Cube},
                                                   {"Quad", MeshShape::Quad},
                                                   {"Sphere", MeshShape::Sphere},
                                                   {"Cylinder", MeshShape::Cylinder}});

// "settings": {"render": {"fog": true, "fogColor": [r, g, b, a], "fogStart": 30, "fogEnd": 90,
// "ambientColor": [r, g, b, a]}}. Missing keys keep the engine defaults.
bool ApplyRenderSection(Scene& scene, const Json& section, std::string& error) {
    if (!section.is_object()) {
        error = "must be an object";
        return false;
    }
    BuildContext ctx(scene, "");
    // Starts from the defaults, not the current settings, so values of an earlier scene don't leak
    // into this one.
    bool fog = RenderSettings::kDefaultFog;
    Color fogColor = RenderSettings::kDefaultFogColor;
    float fogStart = RenderSettings::kDefaultFogStart;
    float fogEnd = RenderSettings::kDefaultFogEnd;
    Color ambient = RenderSettings::kDefaultAmbientColor;
    for (auto it = section.begin(); it != section.end(); ++it) {
        ctx.field = it.key();
        bool ok = false;
        if (it.key() == "fog") ok = ReadField(fog, it.value(), ctx);
        else if (it.key() == "fogColor") ok = ReadField(fogColor, it.value(), ctx);
        else if (it.key() == "fogStart") ok = ReadField(fogStart, it.value(), ctx);
        else if (it.key() == "fogEnd") ok = ReadField(fogEnd, it.value(), ctx);
        else if (it.key() == "ambientColor") ok = ReadField(ambient, it.value(), ctx);
        else {
            error = "unknown key \"" + it.key() + "\"";
            return false;
        }
        if (!ok) {
            error = it.key() + ": " + ctx.error();
            return false;
        }
    }
    // Checked after the loop because keys come in any order and a missing one keeps its default:
    // {"fogStart": 100} alone fails, as fogEnd is still 90.
    if (fogStart < 0.0f || fogEnd <= fogStart) {
        error = "fogEnd must be greater than fogStart, both 0 or more";
        return false;
    }
    // Only a section that read cleanly changes anything.
    RenderSettings::fog = fog;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogStart = fogStart;
    RenderSettings::fogEnd = fogEnd;
    RenderSettings::ambientColor = ambient;
    return true;
}

const bool renderSection = SceneSettings::Register("render", ApplyRenderSection);

const bool camera = RegisterComponent<Camera>("Camera", [](auto& t) {
    t.Field("depth", &Camera::depth);
    t.Field("clearMode", &Camera::clearMode);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("cullingMask", &Camera::cullingMask);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("fieldOfViewFromSettings", &Camera::fieldOfViewFromSettings);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("isMain", &Camera::isMain);
});

const bool light = RegisterComponent<Light>("Light", [](auto& t) {
    t.Field("intensity", &Light::intensity);
    t.Field("color", &Light::color);
});

// Only the look and visibility are fields; the places in the queue and the moving list belong to
// RenderLists and must not be set from data.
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
