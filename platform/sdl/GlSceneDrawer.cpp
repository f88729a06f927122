#include "platform/sdl/GlSceneDrawer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/ViewSettings.h"

namespace tv {

namespace {

constexpr int kMaxLights = 4;

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec4 uUvRect;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(uModel))) * aNormal;
    vUv = mix(uUvRect.xy, uUvRect.zw, aUv);
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uUnlit;
uniform int uAlphaTest;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
uniform vec3 uAmbient;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 base = texture(uTexture, vUv) * vColor * uTint;
    if (uAlphaTest == 1 && base.a < 0.5) discard;
    vec3 rgb = base.rgb;
    if (uUnlit == 0) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = uAmbient;
        for (int i = 0; i < 4; ++i) {
            if (i >= uLightCount) break;
            light += max(dot(n, -uLightDirection[i]), 0.0) * uLightColor[i];
        }
        // Tops brightest, then the sides, bottoms darkest: block faces stay apart in any light.
        float face = 0.8 + 0.2 * n.y - 0.1 * abs(n.z);
        rgb *= light * face;
    }
    if (uFog == 1) {
        float d = distance(vWorld, uCameraPosition);
        float f = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
        rgb = mix(uFogColor, rgb, f);
    }
    fragColor = vec4(rgb, base.a);
}
)";

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0; }

}  // namespace

struct GlSceneDrawer::LightSet {
    int count = 0;
    std::array<Vec3, kMaxLights> direction{};
    std::array<Vec3, kMaxLights> color{};
};

GlSceneDrawer::GlSceneDrawer() = default;
GlSceneDrawer::~GlSceneDrawer() = default;

bool GlSceneDrawer::Init() {
    if (!lit_.Build("lit", kVertex, kFragment)) return false;
    for (int s = 0; s < 4; ++s) shapes_[s].Upload(Primitives::Of(static_cast<MeshShape>(s)));
    if (!ui_.Init(textures_)) return false;
    ready_ = true;
    return true;
}

void GlSceneDrawer::SetViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void GlSceneDrawer::DrawEmpty() {
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlSceneDrawer::UpdateStatic(const std::vector<MeshRenderer*>& drawn, uint64_t structureVersion) {
    // Most frames change no static piece: then the batches stand as they are.
    const uint64_t fingerprint = StaticBatcher::Fingerprint(drawn, structureVersion);
    if (staticBuilt_ && fingerprint == staticFingerprint_) {
        stats_.chunksRebuilt = 0;
        stats_.staticBatches = static_cast<int>(batcher_.BatchCount());
        return;
    }
    staticBuilt_ = true;
    staticFingerprint_ = fingerprint;
    std::vector<StaticPiece> pieces;
    for (const MeshRenderer* r : drawn) {
        // Pictures need their own texture: they are drawn one by one.
        if (!r->isStatic || r->sprite) continue;
        pieces.push_back({r->object().transform().LocalToWorld(), r->shape, r->material, r->color, r->object().layer});
    }
    stats_.chunksRebuilt = batcher_.Update(pieces);
    // Upload what changed; forget chunks that are gone.
    std::erase_if(gpuChunks_, [&](const auto& e) { return !batcher_.chunks().count(e.first); });
    for (const auto& [key, chunk] : batcher_.chunks()) {
        GpuChunk& gpu = gpuChunks_[key];
        if (gpu.version == chunk.version) continue;
        gpu.version = chunk.version;
        gpu.meshes.clear();
        for (const StaticBatch& b : chunk.batches) {
            gpu.meshes.push_back(std::make_unique<GlMesh>());
            gpu.meshes.back()->Upload(b.mesh);
        }
    }
    stats_.staticBatches = static_cast<int>(batcher_.BatchCount());
}

void GlSceneDrawer::Draw(Scene& scene) {
    stats_ = DrawStats{};
    if (!ready_ || suspended) return;
    ++framesDrawn_;
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    // One walk of the renderers serves both the static chunks and the moving ones.
    const std::vector<MeshRenderer*> drawn = MeshRenderer::InScene(scene);
    UpdateStatic(drawn, scene.structureVersion());

    LightSet lights;
    std::vector<Light*> on = Light::InScene(scene);
    std::sort(on.begin(), on.end(), [](const Light* a, const Light* b) { return a->intensity > b->intensity; });
    for (const Light* l : on) {
        if (lights.count == kMaxLights) break;
        lights.direction[lights.count] = glm::normalize(l->Direction());
        lights.color[lights.count] = Vec3(l->color) * l->intensity;
        ++lights.count;
    }

    std::vector<MeshRenderer*> renderers;
    for (MeshRenderer* r : drawn) {
        if (!r->isStatic || r->sprite) renderers.push_back(r);
    }
    stats_.renderers = static_cast<int>(renderers.size());

    const std::vector<Camera*> cameras = Camera::InScene(scene);
    if (cameras.empty()) DrawEmpty();
    for (Camera* cam : cameras) {
        // Hooks may switch settings (fog) for this camera only; they see every camera.
        const std::vector<Component*> hooks = scene.CameraHookComponents();
        for (Component* c : hooks) {
            if (c->IsActive() && !c->object().IsDestroyed()) c->OnBeforeCameraDraw(*cam);
        }
        DrawCamera(*cam, renderers, lights);
        for (Component* c : hooks) {
            if (c->IsActive() && !c->object().IsDestroyed()) c->OnAfterCameraDraw(*cam);
        }
        ++stats_.cameras;
    }

    stats_.drawCalls += ui_.DrawCanvases(scene, width_, height_);
    if (overlayShown) {
        char fps[64], calls[64], objects[64];
        std::snprintf(fps, sizeof(fps), "%.0f fps", framesPerSecond);
        std::snprintf(calls, sizeof(calls), "%d draw calls (%d static batches)", stats_.drawCalls, stats_.staticBatches);
        std::snprintf(objects, sizeof(objects), "%zu objects", scene.ObjectCount());
        ui_.DrawPanel({fps, calls, objects}, width_, height_);
    } else if (ViewSettings::showFrameRate) {
        char fps[32];
        std::snprintf(fps, sizeof(fps), "%.0f fps", framesPerSecond);
        ui_.DrawPanel({fps}, width_, height_);
    }
}

void GlSceneDrawer::DrawCamera(Camera& cam, const std::vector<MeshRenderer*>& renderers, const LightSet& lights) {
    glDepthMask(GL_TRUE);
    if (cam.clearMode == ClearMode::Color) {
        const Color& bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const Vec3 eye = cam.object().transform().position();
    lit_.Use();
    lit_.Set("uViewProjection", cam.ProjectionMatrix(aspect) * cam.ViewMatrix());
    lit_.Set("uCameraPosition", eye);
    lit_.Set("uTexture", 0);
    lit_.Set("uLightCount", lights.count);
    lit_.SetArray("uLightDirection", lights.direction.data(), kMaxLights);
    lit_.SetArray("uLightColor", lights.color.data(), kMaxLights);
    lit_.Set("uAmbient", Vec3(RenderSettings::ambientColor));
    lit_.Set("uFog", RenderSettings::fog ? 1 : 0);
    lit_.Set("uFogColor", Vec3(RenderSettings::fogColor));
    lit_.Set("uFogStart", RenderSettings::fogStart);
    lit_.Set("uFogEnd", RenderSettings::fogEnd);
    lit_.Set("uUvRect", Color(0.0f, 0.0f, 1.0f, 1.0f));
    lit_.Set("uAlphaTest", 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles wind outward by the plain cross product; in the left-handed world that shows as
    // clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Static chunks: one draw per chunk and material.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.White());
    lit_.Set("uModel", Mat4(1.0f));
    for (const auto& [key, chunk] : batcher_.chunks()) {
        auto gpu = gpuChunks_.find(key);
        if (gpu == gpuChunks_.end()) continue;
        for (size_t i = 0; i < chunk.batches.size() && i < gpu->second.meshes.size(); ++i) {
            const StaticBatch& b = chunk.batches[i];
            if (!InMask(cam.cullingMask, b.layer)) continue;
            lit_.Set("uTint", b.material ? b.material->color : Color(1.0f));
            lit_.Set("uUnlit", b.material && b.material->unlit ? 1 : 0);
            gpu->second.meshes[i]->Draw();
            ++stats_.drawCalls;
        }
    }

    // Moving renderers: opaque ones first, then see-through ones from far to near.
    std::vector<std::pair<float, const MeshRenderer*>> clear;
    for (const MeshRenderer* r : renderers) {
        if (!InMask(cam.cullingMask, r->object().layer)) continue;
        if (r->EffectiveColor().a < 0.99f) {
            clear.emplace_back(glm::length(r->object().transform().position() - eye), r);
            continue;
        }
        DrawRenderer(*r);
    }
    if (!clear.empty()) {
        std::sort(clear.begin(), clear.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& [d, r] : clear) DrawRenderer(*r);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

void GlSceneDrawer::DrawRenderer(const MeshRenderer& r) {
    const MeshShape shape = r.sprite ? MeshShape::Quad : r.shape;
    lit_.Set("uModel", r.object().transform().LocalToWorld());
    lit_.Set("uTint", r.EffectiveColor());
    lit_.Set("uUnlit", r.material && r.material->unlit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (r.sprite) {
        glBindTexture(GL_TEXTURE_2D, textures_.Get(r.sprite->texture));
        lit_.Set("uUvRect", Color(r.sprite->uvMin, r.sprite->uvMax));
        lit_.Set("uAlphaTest", 1);
    } else {
        glBindTexture(GL_TEXTURE_2D, textures_.White());
    }
    // Quads are seen from both sides.
    if (shape == MeshShape::Quad) glDisable(GL_CULL_FACE);
    shapes_[static_cast<int>(shape)].Draw();
    ++stats_.drawCalls;
    if (shape == MeshShape::Quad) glEnable(GL_CULL_FACE);
    if (r.sprite) {
        lit_.Set("uUvRect", Color(0.0f, 0.0f, 1.0f, 1.0f));
        lit_.Set("uAlphaTest", 0);
    }
}

}  // namespace tv
