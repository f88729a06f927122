#pragma once
// The scene's drawing in GL ES 3: every camera by depth with its clear mode, background colour,
// culling layers, field of view and the fog setting it sees after its OnBeforeCameraDraw
// hooks; directional lights and ambient; static pieces as chunk meshes; then the canvases and
// the frame overlay.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/StaticBatcher.h"
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlTextures.h"
#include "platform/sdl/UiDrawer.h"

namespace tv {

class Camera;
class MeshRenderer;

struct DrawStats {
    int drawCalls = 0;
    int cameras = 0;
    int renderers = 0;
    int staticBatches = 0;
    int chunksRebuilt = 0;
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

private:
    struct LightSet;
    // Feeds the static ones of `drawn` to the batcher and uploads the chunks that changed.
    void UpdateStatic(const std::vector<MeshRenderer*>& drawn, uint64_t structureVersion);
    void DrawCamera(Camera& camera, const std::vector<MeshRenderer*>& renderers, const LightSet& lights);
    void DrawRenderer(const MeshRenderer& r);

    GlProgram lit_;
    std::array<GlMesh, 4> shapes_;
    GlTextures textures_;
    UiDrawer ui_;
    StaticBatcher batcher_;
    struct GpuChunk {
        uint64_t version = 0;
        std::vector<std::unique_ptr<GlMesh>> meshes;
    };
    std::map<ChunkKey, GpuChunk> gpuChunks_;
    // What the static pieces looked like when the batches were last brought up to date.
    uint64_t staticFingerprint_ = 0;
    bool staticBuilt_ = false;
    int width_ = 1280, height_ = 720;
    DrawStats stats_;
    bool ready_ = false;
    uint64_t framesDrawn_ = 0;
};

}  // namespace tv
