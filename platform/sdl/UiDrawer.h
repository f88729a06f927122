#pragma once
// Draws every shown canvas over the cameras in the order the pointer meets them, reversed
// (UiTree), each canvas's widgets in tree order: images (sprite or colour, filled from the left), texts, outlines; buttons tint
// the image and text of their object. Scroll areas clip their content.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/sdl/FontAtlas.h"
#include "platform/sdl/GlMesh.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GlTextures.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiScreen.h"

namespace tv {

class Scene;
class SceneObject;

class UiDrawer {
public:
    // Shaders and the font; false when the shaders do not build (a missing font only loses texts).
    bool Init(GlTextures& textures);

    // Every shown canvas of the scene; returns the draw calls made.
    int DrawCanvases(const Scene& scene, int width, int height);
    // Lines of text on a dark panel at the top left (the frame overlay); returns the draw calls.
    int DrawPanel(const std::vector<std::string>& lines, int width, int height);

private:
    void Begin(int width, int height);
    void DrawObject(const SceneObject& object, const SceneObject& canvasObject);
    bool ClipOf(const SceneObject& object, const SceneObject& canvasObject, UiRect& clip) const;
    void Rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, GLuint texture);
    void TextIn(const std::string& text, const UiRect& box, float size, int align, const Color& color);
    void Flush();
    void SetClip(const UiRect* windowRect);

    GlTextures* textures_ = nullptr;
    GlProgram program_;
    GlMesh mesh_;
    FontAtlas font_;
    GLuint fontTexture_ = 0;
    UiScreen screen_;
    int width_ = 0, height_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    GLuint batchTexture_ = 0;
    int drawCalls_ = 0;
    bool clipped_ = false;
    UiRect clip_{};
};

}  // namespace tv
