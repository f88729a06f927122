/*
 * Draws a whole frame with one shader program. Draw first brings the renderer lists, static chunk
 * buffers and chip mesh up to date and picks the lights, then sends each camera through DrawCamera
 * and puts the canvases on top. DrawCamera sets the common uniforms and then draws stars, static
 * chunks, opaque instances, chips, opaque pictures and, last, see-through pieces. These passes
 * share GL state and uniforms, so one that changes a value for itself puts it back for the next.
 * Init must have succeeded before Draw does anything.
 */
#include "platform/sdl/GlSceneDrawer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/AtlasUv.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Prefetch.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderLists.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/StarField.h"
#include "platform/render/ViewSettings.h"
#include "platform/render/ViewVolume.h"
#include "platform/sdl/GlCounters.h"

namespace tv {

namespace {

// The fragment shader writes this number out as 4 in its light arrays and its loop, so the two
// must change together.
constexpr int kMaxLights = 4;

// Locations 5 to 10 come from the instance buffer or, in plain draws, from SetWholeDraw. The first
// number of aUvRect picks one of three cases: -3 keeps the coordinates from uUvRect, -1 makes the
// face plain, 0.25 maps aUv into that atlas rectangle. Under uUvRect 0,0,1,1 a mesh's own
// coordinates pass unchanged, so negative ones stay negative and also come out plain.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aSlot;
layout(location = 5) in vec4 aModel0;
layout(location = 6) in vec4 aModel1;
layout(location = 7) in vec4 aModel2;
layout(location = 8) in vec4 aModel3;
layout(location = 9) in vec4 aTint;
layout(location = 10) in vec4 aUvRect;
uniform mat4 uViewProjection;
uniform vec4 uUvRect;
uniform vec4 uSlotTint[16];
uniform float uSlotUnlit[16];
uniform int uUnlit;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
flat out int vUnlit;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = transpose(inverse(mat3(model))) * aNormal;
    vUv = mix(uUvRect.xy, uUvRect.zw, aUv);
    // An instance's block texture: its rectangle of the atlas, or none (below -0.5: plain).
    if (aUvRect.x > -2.5) vUv = aUvRect.x < -0.5 ? vec2(-1.0) : mix(aUvRect.xy, aUvRect.zw, aUv);
    int slot = clamp(int(aSlot + 0.5), 0, 15);
    vColor = aColor * aTint * uSlotTint[slot];
    vUnlit = (uUnlit == 1 || uSlotUnlit[slot] > 0.5) ? 1 : 0;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
flat in int vUnlit;
uniform sampler2D uTexture;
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
    // Plain faces (coordinates below zero) read no picture.
    vec4 base = (vUv.x < -0.5 ? vec4(1.0) : texture(uTexture, vUv)) * vColor;
    if (uAlphaTest == 1 && base.a < 0.5) discard;
    vec3 rgb = base.rgb;
    if (vUnlit == 0) {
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

}  // namespace

// Colours are stored already multiplied by intensity. The shader stops at count, so entries past
// it have no effect.
struct GlSceneDrawer::LightSet {
    int count = 0;
    std::array<Vec3, kMaxLights> direction{};
    std::array<Vec3, kMaxLights> color{};
};

GlSceneDrawer::GlSceneDrawer() = default;

// ready_ is set last, so after a failure at any step Draw keeps returning early instead of using
// half-made GL objects.
bool GlSceneDrawer::Init() {
    if (!lit_.Build("lit", kVertex, kFragment)) return false;
    FindUniforms();
    // The enum's value is the index into shapes_, and both DrawInstanced and DrawRenderer rely on
    // that.
    for (int s = 0; s < 4; ++s) shapes_[s].Upload(Primitives::Of(static_cast<MeshShape>(s)));
    glGenBuffers(1, &instanceBuffer_);
    if (!ui_.Init(textures_)) return false;
    ready_ = true;
    return true;
}

// Runs after Build, since locations exist only in a linked program. The names must match the
// shader text letter for letter: a misspelt one gives -1 and its puts are silently dropped.
void GlSceneDrawer::FindUniforms() {
    u_.viewProjection = lit_.Location("uViewProjection");
    u_.cameraPosition = lit_.Location("uCameraPosition");
    u_.texture = lit_.Location("uTexture");
    u_.lightCount = lit_.Location("uLightCount");
    u_.lightDirection = lit_.Location("uLightDirection");
    u_.lightColor = lit_.Location("uLightColor");
    u_.ambient = lit_.Location("uAmbient");
    u_.fog = lit_.Location("uFog");
    u_.fogColor = lit_.Location("uFogColor");
    u_.fogStart = lit_.Location("uFogStart");
    u_.fogEnd = lit_.Location("uFogEnd");
    u_.uvRect = lit_.Location("uUvRect");
    u_.alphaTest = lit_.Location("uAlphaTest");
    u_.unlit = lit_.Location("uUnlit");
    u_.slotTint = lit_.Location("uSlotTint");
    u_.slotUnlit = lit_.Location("uSlotUnlit");
}

// A zero name means Init never got as far as creating the buffer, and then no GL call is made
// here.
GlSceneDrawer::~GlSceneDrawer() {
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

// Kept at 1 or more because DrawCamera divides width by height for the aspect.
void GlSceneDrawer::SetViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void GlSceneDrawer::DrawEmpty() {
    glViewport(0, 0, width_, height_);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlSceneDrawer::Draw(Scene& scene) {
    // Cleared before the early return, so a suspended frame reports zeros rather than the figures
    // of the last one drawn.
    stats_ = DrawStats{};
    if (!ready_ || suspended) return;
    const auto began = std::chrono::steady_clock::now();
    // These counters run on from frame to frame; the frame's share is the difference taken after
    // the canvases.
    const double driverBefore = GlCounters::driverSeconds;
    const int64_t indicesBefore = GlCounters::indices;
    ++framesDrawn_;
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box, so one left on would confine the cameras' clears to part of
    // the window.
    glDisable(GL_SCISSOR_TEST);

    // Only what changed since the last frame is looked at: new, freed, moved or switched pieces.
    RenderLists& lists = scene.System<RenderLists>();
    // Update goes before Sync, so that the chunk buffers follow the batcher as it stands this
    // frame.
    stats_.chunksRebuilt = lists.Update();
    chunks_.Sync(lists.batcher());
    UpdateChips(scene);
    stars_ = StarField::InScene(scene);
    // Counted again only when the batches changed (the batcher's stamp is new then).
    if (lists.batcher().stamp() != countedStamp_) {
        countedStamp_ = lists.batcher().stamp();
        batchCount_ = static_cast<int>(lists.batcher().BatchCount());
    }
    stats_.staticBatches = batchCount_;

    LightSet lights;
    std::vector<Light*> on = Light::InScene(scene);
    // Brightest first, so the dimmest are the ones left out: of intensities 1.0, 0.2, 0.6, 0.4 and
    // 0.5, the 0.2 is dropped. Lights of equal intensity may come in either order.
    std::sort(on.begin(), on.end(), [](const Light* a, const Light* b) { return a->intensity > b->intensity; });
    for (const Light* l : on) {
        if (lights.count == kMaxLights) break;
        // The shader takes the dot product with this vector as it is, so its length must be 1 or
        // the light would be scaled by it.
        lights.direction[lights.count] = glm::normalize(l->Direction());
        lights.color[lights.count] = Vec3(l->color) * l->intensity;
        ++lights.count;
    }

    // The moving renderers are drawn from their placements as last read: only those that
    // changed, moved or were switched since the last frame were read again.
    lists_ = &lists;
    stats_.renderers = static_cast<int>(lists.shownCount());

    const std::vector<Camera*> cameras = Camera::InScene(scene);
    // No fog colour with components of zero or more comes near -1, so the test for fog hiding
    // things fails until some camera has cleared to a colour.
    cleared_ = Vec3(-1.0f);
    // With no camera nothing else would clear the window, and the canvases would land on old
    // contents.
    if (cameras.empty()) DrawEmpty();
    for (Camera* cam : cameras) {
        // Hooks may switch settings (fog) for this camera only; they see every camera.
        const std::vector<Component*> hooks = scene.CameraHookComponents();
        for (Component* c : hooks) {
            // Checked right before each call, because an earlier hook may have switched off or
            // destroyed a later one.
            if (c->IsActive() && !c->object().IsDestroyed()) c->OnBeforeCameraDraw(*cam);
        }
        DrawCamera(*cam, lights);
        for (Component* c : hooks) {
            // Checked afresh, so a component switched off since its OnBeforeCameraDraw gets no
            // closing call for this camera.
            if (c->IsActive() && !c->object().IsDestroyed()) c->OnAfterCameraDraw(*cam);
        }
        ++stats_.cameras;
    }

    stats_.drawCalls += ui_.DrawCanvases(scene, width_, height_);
    stats_.indices = GlCounters::indices - indicesBefore;
    // Read before the overlay is drawn, so the overlay's own cost is not in the times it shows.
    stats_.drawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    stats_.driverMs = (GlCounters::driverSeconds - driverBefore) * 1000.0;
    if (overlayShown) {
        DrawOverlay(scene);
    } else if (ViewSettings::showFrameRate) {
        char fps[32];
        std::snprintf(fps, sizeof(fps), "%.0f fps", framesPerSecond);
        ui_.DrawPanel({fps}, width_, height_);
    }
}

void GlSceneDrawer::DrawOverlay(const Scene& scene) {
    char fps[64], calls[96], objects[64], cpu[96];
    std::snprintf(fps, sizeof(fps), "%.0f fps", framesPerSecond);
    // snprintf cuts a line that outgrows its buffer instead of overrunning it. The cast makes the
    // 64-bit count fit %lld on every platform.
    std::snprintf(calls, sizeof(calls), "%d draw calls, %lld indices (%d static batches)", stats_.drawCalls,
                  static_cast<long long>(stats_.indices), stats_.staticBatches);
    std::snprintf(cpu, sizeof(cpu), "game %.2f ms, physics %.2f ms, GL %.2f ms", overlayCpuMs,
                  scene.lastPhysicsSeconds() * 1000.0, stats_.driverMs);
    std::snprintf(objects, sizeof(objects), "%zu objects", scene.ObjectCount());
    ui_.DrawPanel({fps, calls, cpu, objects}, width_, height_);
}

void GlSceneDrawer::DrawCamera(Camera& cam, const LightSet& lights) {
    // glClear leaves the depth buffer alone while depth writes are off, so they must be on first.
    glDepthMask(GL_TRUE);
    {
        GlCounters::Timed clearing;
        if (cam.clearMode == ClearMode::Color) {
            const Color& bg = cam.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Kept for the cameras after this one: one that clears only depth draws over this
            // colour and compares its fog with it.
            cleared_ = Vec3(bg);
        } else {
            // The picture of earlier cameras stays, and clearing the depth lets this camera's
            // pieces cover it whatever their distance.
            glClear(GL_DEPTH_BUFFER_BIT);
        }
    }
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const Vec3 eye = cam.object().transform().position();
    const Mat4 viewProjection = cam.ProjectionMatrix(aspect) * cam.ViewMatrix();
    // Past the fog's end everything is the fog's colour: where that is also the colour behind
    // (the sky the fog follows), such things are not drawn at all.
    const bool fogHides =
        RenderSettings::fog && glm::all(glm::lessThan(glm::abs(Vec3(RenderSettings::fogColor) - cleared_), Vec3(0.5f / 255.0f)));
    // Colours count as equal within half an 8-bit step, about 0.00196 in each channel: 0.500 and
    // 0.501 match, 0.500 and 0.503 do not. The fog is read here, after the hooks, so the volume
    // follows this camera's setting.
    const ViewVolume volume(viewProjection, eye, fogHides ? RenderSettings::fogEnd : 0.0f);
    // Must come before the puts, as glUniform calls write to the program in use.
    lit_.Use();
    lit_.Put(u_.viewProjection, viewProjection);
    lit_.Put(u_.cameraPosition, eye);
    lit_.Put(u_.texture, 0);
    lit_.Put(u_.lightCount, lights.count);
    // All four entries are put whatever the count, so the length compared with the last put stays
    // the same.
    lit_.PutArray(u_.lightDirection, lights.direction.data(), kMaxLights);
    lit_.PutArray(u_.lightColor, lights.color.data(), kMaxLights);
    lit_.Put(u_.ambient, Vec3(RenderSettings::ambientColor));
    lit_.Put(u_.fog, RenderSettings::fog ? 1 : 0);
    lit_.Put(u_.fogColor, Vec3(RenderSettings::fogColor));
    lit_.Put(u_.fogStart, RenderSettings::fogStart);
    lit_.Put(u_.fogEnd, RenderSettings::fogEnd);
    lit_.Put(u_.uvRect, Color(0.0f, 0.0f, 1.0f, 1.0f));
    lit_.Put(u_.alphaTest, 0);
    lit_.Put(u_.unlit, 0);

    // Depth, culling and blending are set anew for each camera, so nothing left over from the
    // canvases or another camera matters.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Triangles wind outward by the plain cross product; in the left-handed world that shows as
    // clockwise on screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    DrawStars(cam, eye);

    // Static chunks: one call per chunk for each run of shown layers, placed as they are.
    glActiveTexture(GL_TEXTURE0);
    // Needed even though the chunks are already in world space: the stars may have left their own
    // matrix and brightness in these attributes.
    SetWholeDraw(Mat4(1.0f), Color(1.0f));
    stats_.drawCalls += chunks_.Draw(textures_, volume, eye, cam.cullingMask, lit_, u_.slotTint, u_.slotUnlit);

    // Moving renderers keep the first slot of the table, untinted.
    const Color white(1.0f);
    const float lit = 0.0f;
    // Chunk drawing is handed the same table and may have filled the first slot with something
    // else. A count of 1 writes that slot alone.
    lit_.PutArray(u_.slotTint, &white, 1);
    lit_.PutArray(u_.slotUnlit, &lit, 1);

    // Opaque ones first, then see-through ones from far to near.
    opaque_.clear();
    clear_.clear();
    pictures_.clear();
    if (cam.cullingMask != 0) {
        const std::vector<MovingBound>& bounds = lists_->movingBounds();
        const std::vector<MovingPiece>& pieces = lists_->movingPieces();
        // The bounds first, four at a time from the cull's arrays: those shown on a layer the
        // camera shows and not surely outside go through the whole test, in the list's order.
        // Then the readings of those seen, each asked of the memory a few ahead of its use (they
        // lie far apart, and a frame finds them out of the caches).
        seen_.clear();
        const MovingCull& cull = lists_->movingCull();
        const uint32_t mask = cam.cullingMask;
        // The arrays are read in whole fours, so their length must be a multiple of four: with 6
        // pieces the second step reads entries 4 to 7. An entry with no layer bit, such as
        // padding, is never picked.
        for (uint32_t i4 = 0; i4 < cull.layerBit.size(); i4 += 4) {
            const uint32_t* bits = &cull.layerBit[i4];
            if (((bits[0] & mask) | (bits[1] & mask) | (bits[2] & mask) | (bits[3] & mask)) == 0) continue;
            unsigned lanes = volume.MaySeeFour(&cull.x[i4], &cull.y[i4], &cull.z[i4], &cull.radius[i4]);
            // Each set bit is one lane that may be seen, and lanes & (lanes - 1) clears the
            // lowest. For binary 1010 the loop takes i4 + 1, then i4 + 3, and ends at zero before
            // __builtin_ctz could be given a zero, for which it is undefined.
            for (; lanes; lanes &= lanes - 1) {
                const uint32_t i = i4 + static_cast<uint32_t>(__builtin_ctz(lanes));
                // The test above passes a group when just one of its four is on a shown layer, so
                // each is tested by itself here.
                if ((cull.layerBit[i] & mask) == 0) continue;
                if (volume.SeesSphere({cull.x[i], cull.y[i], cull.z[i]}, cull.radius[i])) seen_.push_back(i);
            }
        }
        constexpr size_t kAhead = 8;
        // Primes the first eight; the loop below then asks for the piece eight places on. With 10
        // seen, steps 0 and 1 ask for pieces 8 and 9 and later steps ask for none, so each piece
        // is requested once.
        for (size_t k = 0; k < std::min(kAhead, seen_.size()); ++k) PrefetchAll(pieces[seen_[k]]);
        for (size_t k = 0; k < seen_.size(); ++k) {
            if (k + kAhead < seen_.size()) PrefetchAll(pieces[seen_[k + kAhead]]);
            const uint32_t i = seen_[k];
            const MovingBound& b = bounds[i];
            ++stats_.renderersDrawn;
            const MovingPiece& p = pieces[i];
            // Alpha is tested before the sprite, so a faded picture is sorted and blended with the
            // other see-through pieces.
            if (p.Alpha() < 0.99f) {
                clear_.emplace_back(glm::length(b.centre - eye), i);
            } else if (p.sprite) {
                pictures_.push_back(i);
            } else {
                opaque_.push_back(i);
            }
        }
    }
    DrawInstanced(opaque_);
    DrawChips(cam);
    // Pictures need no sorting: they write depth, and the alpha test decides each pixel as drawn
    // or not.
    for (const uint32_t i : pictures_) DrawRenderer(i);
    if (!clear_.empty()) {
        // Blending mixes with what is already in the frame, so the farther piece has to be there
        // first. Distances are from the eye to the centre of each bound.
        std::sort(clear_.begin(), clear_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // See-through pieces are still hidden by opaque ones in front, but must not hide each
        // other through the depth buffer.
        glDepthMask(GL_FALSE);
        for (const auto& [d, i] : clear_) DrawRenderer(i);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

// A vertex attribute with no array enabled takes this constant value, which stays until it is set
// again; hence each plain draw sets its own first. The matrix fills four locations, one per
// column. kNoUvRect has to lie below the shader's -2.5 for uUvRect to apply.
void GlSceneDrawer::SetWholeDraw(const Mat4& model, const Color& tint) {
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4fv(kAttribModel + c, &model[c][0]);
    glVertexAttrib4fv(kAttribTint, &tint[0]);
    glVertexAttrib4f(kAttribUvRect, kNoUvRect, kNoUvRect, kNoUvRect, kNoUvRect);
}

void GlSceneDrawer::DrawStars(const Camera& cam, const Vec3& eye) {
    // On the camera that paints the sky (the one clearing to its colour), before anything else
    // it draws and writing no depth, so everything drawn later covers them.
    if (!stars_ || cam.clearMode != ClearMode::Color) return;
    const float brightness = stars_->Brightness();
    if (brightness < 0.02f) return;
    // The mesh is sent once for each field, told apart by pointer; a later change to the same
    // field's mesh would not be picked up.
    if (starsMeshOf_ != stars_) {
        starsMesh_.Upload(stars_->Mesh());
        starsMeshOf_ = stars_;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.White());
    // Moving the mesh with the eye keeps the stars equally far off wherever the camera goes.
    // Brightness goes in as alpha, so the blending fades them.
    SetWholeDraw(glm::translate(Mat4(1.0f), eye), Color(1.0f, 1.0f, 1.0f, brightness));
    const Color white(1.0f);
    const float unlit = 1.0f;
    lit_.PutArray(u_.slotTint, &white, 1);
    lit_.PutArray(u_.slotUnlit, &unlit, 1);
    lit_.Put(u_.unlit, 1);
    // Fog would pull stars beyond its end wholly to the fog colour.
    lit_.Put(u_.fog, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    starsMesh_.Draw();
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The chunks and pieces that follow count on lighting and this camera's fog, so both are put
    // back.
    lit_.Put(u_.unlit, 0);
    lit_.Put(u_.fog, RenderSettings::fog ? 1 : 0);
}

// Runs once before the cameras, which all draw the same upload. With no chips the old mesh stays
// in the buffer, and DrawChips goes by the count to leave it undrawn.
void GlSceneDrawer::UpdateChips(const Scene& scene) {
    chipCount_ = ParticleBurst::LiveChips(scene);
    if (chipCount_ == 0) return;
    chipMesh_.vertices.clear();
    chipMesh_.indices.clear();
    ParticleBurst::AppendAll(scene, chipMesh_);
    chips_.Upload(chipMesh_, true);
}

void GlSceneDrawer::DrawChips(const Camera& cam) {
    // Every chip of every burst in one call; the sky camera, which shows no layer, has none.
    if (chipCount_ == 0 || cam.cullingMask == 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.White());
    SetWholeDraw(Mat4(1.0f), Color(1.0f));
    chips_.Draw();
    ++stats_.drawCalls;
    // Assigned, not added, so chips drawn by two cameras are counted once.
    stats_.chips = chipCount_;
}

void GlSceneDrawer::DrawInstanced(const std::vector<uint32_t>& opaque) {
    if (opaque.empty()) return;
    const std::vector<MovingPiece>& pieces = lists_->movingPieces();
    // Groups by shape and lighting: shapes 0-3 lit, 4-7 unlit.
    constexpr int kGroups = 8;
    std::array<size_t, kGroups + 1> starts{};
    auto groupOf = [](const MovingPiece& p) { return static_cast<int>(p.shape) + (p.unlit ? 4 : 0); };
    // A counting sort: each group's size is put one place up, and the running sum turns sizes into
    // starts. Two pieces in group 0 and three in group 4 give 0,2,2,2,2,5,5,5,5, so group 4 fills
    // places 2 to 4. Shape values must stay within 0 to 3.
    for (const uint32_t i : opaque) ++starts[groupOf(pieces[i]) + 1];
    for (int g = 0; g < kGroups; ++g) starts[g + 1] += starts[g];
    // Only grows: the fill below writes every field of the instances it uses.
    if (instances_.size() < opaque.size()) instances_.resize(opaque.size());
    // The block textures all live in one atlas: the first textured instance names it.
    std::shared_ptr<Texture> atlas;
    // A separate write position for each group, because the draws below still need starts
    // unchanged.
    std::array<size_t, kGroups> fill{};
    for (int g = 0; g < kGroups; ++g) fill[g] = starts[g];
    for (const uint32_t i : opaque) {
        const MovingPiece& p = pieces[i];
        GlInstance& out = instances_[fill[groupOf(p)]++];
        out.model = p.world;
        out.uvRect = p.uvRect;
        // A piece with a picture must also have a material, whose alpha is read without a null
        // test; the material's colour does not tint the picture.
        if (p.picture) {
            // One picture on every face: a moving piece has no top or bottom of its own.
            out.tint = Color(1.0f, 1.0f, 1.0f, p.material->color.a);
            if (!atlas) atlas = p.picture->texture;
        } else {
            out.tint = p.material ? p.material->color : p.color;
        }
    }
    {
        GlCounters::Timed uploading;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // Sends only the instances in use, not the whole grown vector. Giving the buffer new
        // storage lets the driver avoid waiting for earlier draws that still read the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(opaque.size() * sizeof(GlInstance)),
                     instances_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas ? textures_.Get(atlas) : textures_.White());
    for (int g = 0; g < kGroups; ++g) {
        const size_t count = starts[g + 1] - starts[g];
        if (count == 0) continue;
        // Undoes groupOf: group 6 is shape 2, unlit.
        const int shape = g % 4;
        lit_.Put(u_.unlit, g >= 4 ? 1 : 0);
        // Quads are seen from both sides.
        if (shape == static_cast<int>(MeshShape::Quad)) glDisable(GL_CULL_FACE);
        shapes_[shape].DrawInstanced(instanceBuffer_, starts[g], count);
        ++stats_.drawCalls;
        if (shape == static_cast<int>(MeshShape::Quad)) glEnable(GL_CULL_FACE);
    }
    // Chips are drawn next with no unlit setting of their own and rely on this zero.
    lit_.Put(u_.unlit, 0);
}

// The index serves both moving() and movingPieces(), which must keep the same order. Placement
// comes from the lists' reading, while colour, material and sprite come from the renderer itself.
void GlSceneDrawer::DrawRenderer(uint32_t i) {
    const MeshRenderer& r = *lists_->moving()[i];
    const MeshShape shape = r.sprite ? MeshShape::Quad : r.shape;
    SetWholeDraw(lists_->movingPieces()[i].world, r.EffectiveColor());
    lit_.Put(u_.unlit, r.material && r.material->unlit ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    if (r.sprite) {
        glBindTexture(GL_TEXTURE_2D, textures_.Get(r.sprite->texture));
        lit_.Put(u_.uvRect, Color(r.sprite->uvMin, r.sprite->uvMax));
        // Pixels with alpha below 0.5 are discarded, so the empty parts of a picture write neither
        // colour nor depth.
        lit_.Put(u_.alphaTest, 1);
    } else {
        glBindTexture(GL_TEXTURE_2D, textures_.White());
    }
    if (shape == MeshShape::Quad) glDisable(GL_CULL_FACE);
    shapes_[static_cast<int>(shape)].Draw();
    ++stats_.drawCalls;
    if (shape == MeshShape::Quad) glEnable(GL_CULL_FACE);
    if (r.sprite) {
        // Only sprites set these two, so they are put back here for the draws that never touch
        // them.
        lit_.Put(u_.uvRect, Color(0.0f, 0.0f, 1.0f, 1.0f));
        lit_.Put(u_.alphaTest, 0);
    }
    lit_.Put(u_.unlit, 0);
}

}  // namespace tv
