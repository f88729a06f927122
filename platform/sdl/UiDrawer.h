#pragma once
// Draws every shown canvas over the cameras in the order the pointer meets them, reversed
// (UiTree), each canvas's widgets in tree order: images (sprite or colour, filled from the left), texts, outlines; buttons tint
// the image and text of their object. Scroll areas clip their content.
//
// Each frame walks the canvases and writes down what it would draw (rectangles, texts with
// their boxes, clip changes) in order. When that is exactly what the last frame asked, bit for
// bit, the vertices built and sent then are drawn again, batch by batch; otherwise they are
// built from the list (laying texts out) and sent once for the whole UI.
//
// The walk also writes down every widget it read, with the fields it read of it. While the
// scene's versions say no object or component was made, freed, switched, moved under another
// parent or destroyed, the next frame only reads those widgets again (not their objects, lists
// or types): when all read the same, the walk would ask the same, and it is not made.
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

class Button;
class Component;
class Canvas;
class Image;
class Outline;
class RectTransform;
class Scene;
class SceneObject;
class ScrollArea;
class Text;

class UiDrawer {
public:
    // Shaders and the font; false when the shaders do not build (a missing font only loses texts).
    bool Init(GlTextures& textures);

    // Every shown canvas of the scene; returns the draw calls made.
    int DrawCanvases(const Scene& scene, int width, int height);
    // Lines of text on a dark panel at the top left (the frame overlay); returns the draw calls.
    int DrawPanel(const std::vector<std::string>& lines, int width, int height);

private:
    // The widgets of one object, found in one pass over its components.
    struct Parts {
        const RectTransform* rect = nullptr;
        const Image* image = nullptr;
        const Text* text = nullptr;
        const Button* button = nullptr;
        const Outline* outline = nullptr;
        const ScrollArea* scroll = nullptr;
        const Canvas* canvas = nullptr;
    };
    // What an object's children take from above them on the way down the tree: the rectangle
    // of the nearest frame above (reference units), the scroll area of their parent when it is
    // that frame, and the clip of the scroll areas above.
    struct Above {
        UiRect rect{};
        const ScrollArea* scroll = nullptr;
        bool clipped = false;
        UiRect clip{};
    };
    // One thing the walk asks drawn: a rectangle, a text in its box, or a change of clip. Only
    // 4-byte members, so two calls compare as bytes.
    enum CallKind : uint32_t { kRectCall, kTextCall, kClipCall };
    struct Call {
        uint32_t kind = kRectCall;
        uint32_t texture = 0;
        uint32_t clipped = 0;
        int32_t align = 0;
        float size = 0.0f;
        // A text's place in texts_.
        uint32_t text = 0;
        Vec2 min{0.0f}, max{0.0f};
        Vec2 uvMin{0.0f}, uvMax{0.0f};
        Color color{0.0f};
    };
    // What the vertices built from the calls are drawn by: a clip change or a batch of one texture.
    struct Op {
        bool draw = false;
        bool clipped = false;
        GLuint texture = 0;
        size_t first = 0, count = 0;
        UiRect clip{};
    };
    // A widget as the walk read it: the fields its drawing depends on (a frame's transform
    // scale, an image's texture as the drawer holds it). Only 4- and 8-byte members, zeroed
    // where unused, so two readings compare as bytes; a text's string is compared apart.
    struct Seen {
        const Component* widget = nullptr;
        const void* ref = nullptr;
        uint32_t kind = 0;
        uint32_t flags = 0;
        uint32_t extra = 0;
        float values[17] = {};
    };
    Seen Read(const Component* widget, uint8_t kind);
    void Watch(const Parts& parts);
    // Every widget, flag and frame above a canvas object its placing and clip read.
    void WatchAbove(const SceneObject& canvasObject);
    // Whether the walk would ask exactly what it asked last frame (see above).
    bool SameAsLastWalk(const Scene& scene, int width, int height);
    void NoteWalk(const Scene& scene);
    static Parts PartsOf(const SceneObject& object);
    void Begin(int width, int height);
    // A canvas's objects in tree order (active ones, not those of canvases inside it).
    void DrawCanvas(const SceneObject& canvasObject);
    void DrawTree(const SceneObject& object, const Above& above);
    void DrawObject(const Parts& parts, const UiRect& window, bool clipped, const UiRect& clip);
    bool ClipOf(const SceneObject& object, const SceneObject& canvasObject, UiRect& clip) const;
    // The walk's asks, written down at the next place of calls_ (noting whether it differs).
    void Ask(const Call& call);
    void AskRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, GLuint texture);
    void AskText(const std::string& text, const UiRect& box, float size, int align, const Color& color);
    void AskClip(bool clipped, const UiRect& clip);
    // Builds the vertices and the ops from calls_ and sends them.
    void BuildCalls();
    void Rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, GLuint texture);
    void TextIn(const std::string& text, const UiRect& box, float size, int align, const Color& color);
    // The glyph rectangles of a text in its box, line after line.
    void LayoutText(const std::string& text, const UiRect& box, float size, int align,
                    std::vector<GlyphQuad>& quads) const;
    void Flush();
    void SetClip(const UiRect* windowRect);

    GlTextures* textures_ = nullptr;
    GlProgram program_;
    // Its uniforms' locations, looked up once.
    GLint uScreen_ = -1, uTexture_ = -1;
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

    // The canvases' asks of the last frame (and this one's so far), their texts, and what was
    // built of them.
    std::vector<Call> calls_;
    std::vector<std::string> texts_;
    size_t callCount_ = 0, textCount_ = 0;
    bool callsChanged_ = true;
    std::vector<Op> ops_;
    GlMesh canvasMesh_;
    // Building the canvases' vertices (batches become ops) rather than drawing the panel's.
    bool building_ = false;
    size_t batchStart_ = 0;
    std::vector<GlyphQuad> quads_;
    // The glyphs laid out for each text place of calls_, with what they were laid out from.
    struct LayoutKey {
        float size = 0.0f;
        int32_t align = 0;
        Vec2 min{0.0f}, max{0.0f};
    };
    struct Layout {
        bool valid = false;
        LayoutKey key;
        std::string text;
        std::vector<GlyphQuad> quads;
    };
    std::vector<Layout> layouts_;

    // What the last walk read: the scene and its versions, the canvases listed then (of every
    // scene, with ours read), the widgets met and their texts.
    bool watched_ = false;
    bool watchDrew_ = false;
    const Scene* watchScene_ = nullptr;
    uint64_t watchFrame_ = 0, watchStructure_ = 0, watchActivity_ = 0, watchLineage_ = 0;
    int watchWidth_ = 0, watchHeight_ = 0;
    std::vector<const Canvas*> watchCanvases_;
    // Ours of them as read (the others with no widget).
    std::vector<Seen> canvasSeen_;
    std::vector<Seen> seen_;
    std::vector<std::string> seenTexts_;
};

}  // namespace tv
