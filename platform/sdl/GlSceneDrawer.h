#pragma once
// The scene's drawing in GL ES 3: every camera by depth with its clear mode, background colour,
// culling layers, field of view and the fog setting it sees after its OnBeforeCameraDraw
// hooks; directional lights and ambient; static pieces as merged chunk meshes, moving opaque
// renderers as one instanced call per shape, pictures and see-through renderers one by one;
// nothing outside the view or past the fog's end; then the canvases and the frame overlay.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/StaticBatcher.h"
#include "platform/sdl/GlChunkMeshes.h"
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlTextures.h"
#include "platform/sdl/UiDrawer.h"

namespace tv {

class Camera;
class MeshRenderer;
class RenderLists;
class StarField;

struct DrawStats {
    int drawCalls = 0;
    // Indices sent to the driver by the scene and the canvases (not the overlay).
    int64_t indices = 0;
    int cameras = 0;
    int renderers = 0;
    int staticBatches = 0;
    int chunksRebuilt = 0;
    // Moving renderers drawn, after culling (all cameras).
    int renderersDrawn = 0;
    // Hit and break chips drawn (in one call a camera).
    int chips = 0;
    // Wall time of the whole draw, and the part of it inside GL calls.
    double drawMs = 0.0;
    double driverMs = 0.0;
};

class GlSceneDrawer : public SceneDrawer {
public:
    GlSceneDrawer();
    ~GlSceneDrawer() override;

    // Shaders, shapes, font: needs a current GL context. False when the shaders do not build.
    bool Init();
    void SetViewport(int width, int height);
    void Draw(Scene& scene) override;
    // Clears to black (frames with no scene).
    void DrawEmpty();

    const DrawStats& stats() const { return stats_; }
    // Scene frames drawn so far (the loop clears the window itself on frames with no scene).
    uint64_t framesDrawn() const { return framesDrawn_; }
    // Skips all GL work (a minimised window).
    bool suspended = false;
    // The F3 overlay and what it shows beside the draw statistics.
    bool overlayShown = false;
    float framesPerSecond = 0.0f;
    // The game's CPU time of the last frame outside GL calls (the front end measures it).
    double overlayCpuMs = 0.0;

private:
    struct LightSet;
    void DrawCamera(Camera& camera, const LightSet& lights);
    // Opaque moving renderers the camera sees (places in the moving list), one instanced call
    // per shape and lighting.
    void DrawInstanced(const std::vector<uint32_t>& opaque);
    void DrawRenderer(uint32_t i);
    // The lit program's uniforms, looked up once.
    void FindUniforms();
    // The chips of every burst, gathered once a frame and drawn in one call a camera.
    void UpdateChips(const Scene& scene);
    void DrawChips(const Camera& cam);
    // The night sky's stars around the eye, before anything else the camera draws.
    void DrawStars(const Camera& cam, const Vec3& eye);
    void DrawOverlay(const Scene& scene);
    // The model matrix and tint of the next draws that read no instance buffer.
    void SetWholeDraw(const Mat4& model, const Color& tint);

    GlProgram lit_;
    struct Uniforms {
        GLint viewProjection = -1, cameraPosition = -1, texture = -1, lightCount = -1, lightDirection = -1,
              lightColor = -1, ambient = -1, fog = -1, fogColor = -1, fogStart = -1, fogEnd = -1, uvRect = -1,
              alphaTest = -1, unlit = -1, slotTint = -1, slotUnlit = -1;
    } u_;
    // The scene's renderer lists while a frame draws.
    const RenderLists* lists_ = nullptr;
    // The static batches counted at the batcher's stamp `countedStamp_`.
    uint64_t countedStamp_ = 0;
    int batchCount_ = 0;
    // Kept between frames so a frame allocates nothing for its lists.
    std::vector<uint32_t> seen_, opaque_, pictures_;
    std::vector<std::pair<float, uint32_t>> clear_;
    std::array<GlMesh, 4> shapes_;
    GlTextures textures_;
    UiDrawer ui_;
    GlChunkMeshes chunks_;
    GLuint instanceBuffer_ = 0;
    std::vector<GlInstance> instances_;
    GlMesh chips_;
    MeshData chipMesh_;
    int chipCount_ = 0;
    StarField* stars_ = nullptr;
    // The field whose mesh is uploaded (a new scene brings a new one).
    const StarField* starsMeshOf_ = nullptr;
    GlMesh starsMesh_;
    // The colour the last camera cleared to this frame (none yet: below zero).
    Vec3 cleared_{-1.0f};
    int width_ = 1280, height_ = 720;
    DrawStats stats_;
    bool ready_ = false;
    uint64_t framesDrawn_ = 0;
};

}  // namespace tv
