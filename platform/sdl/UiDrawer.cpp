/*
 * Draws the UI canvases of a scene as batches of textured quads, redoing as little as it can
 * between frames. DrawCanvases first compares the widgets with the readings of its last walk; if
 * nothing differs it replays the stored ops from the mesh already uploaded. Otherwise the walk
 * turns widgets into a list of calls, and BuildCalls makes a new mesh and ops only if that list
 * changed. DrawPanel takes a direct path without any of this memory. Both paths go through Rect
 * and Flush and share the vertex buffers, with building_ deciding whether Flush records an op or
 * draws at once.
 */
#include "platform/sdl/UiDrawer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Prefetch.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/WidgetKind.h"

namespace tv {

namespace {

// Whether two values of a type without padding hold the same bytes, word by word (inline: a
// frame compares a few hundred such readings).
template <class T>
bool SameBytes(const T& a, const T& b) {
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, which costs
    // only a needless rebuild. Padding would hold random bytes and make equal values differ.
    static_assert(sizeof(T) % 4 == 0, "whole 4-byte words");
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    uint64_t diff = 0;
    size_t i = 0;
    for (; i + 8 <= sizeof(T); i += 8) {
        uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        diff |= u ^ v;
    }
    // A size such as 20 leaves one 4-byte word after two rounds of 8.
    if (i < sizeof(T)) {
        uint32_t u, v;
        std::memcpy(&u, x + i, 4);
        std::memcpy(&v, y + i, 4);
        diff |= u ^ v;
    }
    return diff == 0;
}

// Maps window pixels, counted from the top left, to clip space: on a screen 800 wide, x of 0, 400
// and 800 become -1, 0 and 1, while y is turned over so that 0 lands at the top. Location 1 is
// skipped because the normal each vertex carries is not used here.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so the white texture gives plain coloured
// rectangles. Alpha under 0.004, which includes 1/255, is dropped altogether.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";

}  // namespace

// Needs a current GL context, and keeps a pointer to textures, which must outlive this object. A
// missing font does not count as failure: panels and images still draw, and text is left out.
bool UiDrawer::Init(GlTextures& textures) {
    textures_ = &textures;
    if (!program_.Build("ui", kVertex, kFragment)) return false;
    uScreen_ = program_.Location("uScreen");
    uTexture_ = program_.Location("uTexture");
    if (font_.Load(FontAtlas::kDefaultFont)) {
        fontTexture_ = GlTextures::Upload(0, font_.width(), font_.height(), font_.pixels().data(), true);
    }
    return true;
}

void UiDrawer::Begin(int width, int height) {
    // A minimised window can report a size of 0, which the vertex shader would divide by.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    screen_ = UiScreen::ForWindow(Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    drawCalls_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = 0;
    batchStart_ = 0;
    // Must agree with the scissor test being switched off below, since DrawObject asks for a clip
    // only when it differs from this state.
    clipped_ = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    program_.Use();
    program_.Put(uScreen_, Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    program_.Put(uTexture_, 0);
}

int UiDrawer::DrawCanvases(const Scene& scene, int width, int height) {
    if (!program_.id()) return 0;
    if (SameAsLastWalk(scene, width, height)) {
        // Moving the frame on keeps the comparison going: the next call again expects exactly the
        // following frame.
        watchFrame_ = scene.frameCount();
        if (!watchDrew_) return 0;
        Begin(width, height);
    } else {
        seen_.clear();
        seenTexts_.clear();
        const std::vector<Canvas*> canvases = UiTree::CanvasesBottomToTop(scene);
        watchDrew_ = !canvases.empty();
        watchWidth_ = width;
        watchHeight_ = height;
        // Taken before any drawing, so that a scene without canvases is remembered too and its
        // next frame can leave early.
        NoteWalk(scene);
        if (canvases.empty()) return 0;
        Begin(width, height);
        callCount_ = 0;
        textCount_ = 0;
        for (const Canvas* c : canvases) DrawCanvas(c->object());
        // Ask and AskText compare only the places the walk reached. If 12 calls shrink to 10 and
        // those 10 are the same, only the count shows that the last two are gone.
        if (callCount_ != calls_.size() || textCount_ != texts_.size()) {
            calls_.resize(callCount_);
            texts_.resize(textCount_);
            callsChanged_ = true;
        }
        // When the calls are unchanged, the ops and the uploaded mesh from the last build still
        // hold and are used as they are.
        if (callsChanged_) BuildCalls();
        callsChanged_ = false;
    }
    // The ops must run in the order recorded: later quads cover earlier ones, and a clip holds
    // until the next clip op.
    for (const Op& op : ops_) {
        if (!op.draw) {
            SetClip(op.clipped ? &op.clip : nullptr);
            continue;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, op.texture);
        canvasMesh_.Draw(op.first, op.count);
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    return drawCalls_;
}

// Packs everything about one widget that affects the picture into a fixed block of bytes, so that
// one comparison tells whether it changed. A new field that changes the drawing must be read here
// too, or edits to it will not show until something else forces a walk. Bit 0 of the flags is
// enabled, and higher bits depend on the kind.
UiDrawer::Seen UiDrawer::Read(const Component* widget, uint8_t kind) {
    static_assert(sizeof(Seen) == 96, "readings compare as bytes: no padding");
    Seen s;
    s.widget = widget;
    s.kind = kind;
    s.flags = widget->enabled() ? 1u : 0u;
    float* v = s.values;
    const auto put = [&v](const auto& vec) {
        for (int i = 0; i < vec.length(); ++i) *v++ = vec[i];
    };
    switch (kind) {
        case kRectTransformKind: {
            const auto* r = static_cast<const RectTransform*>(widget);
            // The object is kept so that SameAsLastWalk can fetch its transform ahead of time; it
            // casts this pointer back to SceneObject for this kind only.
            s.ref = &r->object();
            put(r->anchorMin);
            put(r->anchorMax);
            put(r->pivot);
            put(r->position);
            put(r->size);
            // Together with the vectors above this makes twelve floats, as many as a button's
            // three colours; no other kind writes more.
            put(Vec2(r->object().transform().localScale()));
            break;
        }
        case kImageKind: {
            const auto* i = static_cast<const Image*>(widget);
            s.ref = i->sprite.get();
            s.flags |= (i->shown ? 2u : 0u) | (i->filled ? 4u : 0u);
            put(i->color);
            *v++ = i->fillAmount();
            if (i->sprite) {
                put(i->sprite->uvMin);
                put(i->sprite->uvMax);
                // The GL texture is part of the reading, so a sprite that stays the same but gets
                // a different texture also leads to a new walk.
                s.extra = textures_->Get(i->sprite->texture);
            }
            break;
        }
        case kTextKind: {
            const auto* t = static_cast<const Text*>(widget);
            // The alignment sits above the single-bit flags: an enabled, shown text with alignment
            // 2 reads as 1 + 2 + 512 = 515.
            s.flags |= (t->shown ? 2u : 0u) | (static_cast<uint32_t>(t->alignment) << 8);
            put(t->color);
            *v++ = t->fontSize;
            break;
        }
        case kButtonKind: {
            const auto* b = static_cast<const Button*>(widget);
            s.flags |= (b->interactable ? 2u : 0u) | (b->pressed ? 4u : 0u) | (b->focused ? 8u : 0u);
            put(b->normalColor);
            put(b->pressedColor);
            put(b->disabledColor);
            break;
        }
        case kOutlineKind: {
            const auto* o = static_cast<const Outline*>(widget);
            s.flags |= o->shown ? 2u : 0u;
            put(o->color);
            *v++ = o->width;
            break;
        }
        case kScrollAreaKind: {
            const auto* a = static_cast<const ScrollArea*>(widget);
            s.ref = a->content.Get();
            *v++ = a->offset();
            break;
        }
        case kCanvasKind: {
            const auto* c = static_cast<const Canvas*>(widget);
            s.flags |= c->shown ? 2u : 0u;
            s.extra = static_cast<uint32_t>(c->sortOrder);
            break;
        }
        default: break;
    }
    return s;
}

// Records the readings in walk order. Strings do not fit a fixed block, so they go to seenTexts_,
// one for each text reading and in the same order; SameAsLastWalk relies on that pairing.
void UiDrawer::Watch(const Parts& parts) {
    if (parts.rect) seen_.push_back(Read(parts.rect, kRectTransformKind));
    if (parts.image) seen_.push_back(Read(parts.image, kImageKind));
    if (parts.text) {
        seen_.push_back(Read(parts.text, kTextKind));
        seenTexts_.push_back(parts.text->text);
    }
    if (parts.button) seen_.push_back(Read(parts.button, kButtonKind));
    if (parts.outline) seen_.push_back(Read(parts.outline, kOutlineKind));
    if (parts.scroll) seen_.push_back(Read(parts.scroll, kScrollAreaKind));
}

void UiDrawer::WatchAbove(const SceneObject& canvasObject) {
    // The frame and clip of a canvas depend on the objects above it, which the walk itself does
    // not visit, so their changes must be watched as well.
    for (const SceneObject* p = canvasObject.parent(); p; p = p->parent()) Watch(PartsOf(*p));
}

void UiDrawer::NoteWalk(const Scene& scene) {
    watched_ = true;
    watchScene_ = &scene;
    watchFrame_ = scene.frameCount();
    watchStructure_ = scene.structureVersion();
    watchActivity_ = scene.activityVersion();
    watchLineage_ = scene.lineageVersion();
    watchCanvases_.clear();
    canvasSeen_.clear();
    for (const auto* entry : Listed<Canvas>::All()) {
        const Canvas* c = entry->owner();
        watchCanvases_.push_back(c);
        // Canvases of other scenes keep their place in the list with an empty reading, whose null
        // widget tells the comparison to skip their contents.
        canvasSeen_.push_back(&c->scene() == &scene ? Read(c, kCanvasKind) : Seen{});
    }
}

// Goes from cheap to costly: scene counters, then the list of canvases, then each widget. The
// order is also needed because the stored widget pointers are followed only after the scene's
// structure has been found unchanged. The frame must be the very next one, so a gap or a second
// draw within the same frame leads to a full walk.
bool UiDrawer::SameAsLastWalk(const Scene& scene, int width, int height) {
    if (!watched_ || &scene != watchScene_ || scene.frameCount() != watchFrame_ + 1 ||
        scene.structureVersion() != watchStructure_ || scene.activityVersion() != watchActivity_ ||
        scene.lineageVersion() != watchLineage_ || width != watchWidth_ || height != watchHeight_) {
        return false;
    }
    const auto& listed = Listed<Canvas>::All();
    if (listed.size() != watchCanvases_.size()) return false;
    for (size_t i = 0; i < listed.size(); ++i) {
        const Canvas* c = listed[i]->owner();
        if (c != watchCanvases_[i]) return false;
        if (!canvasSeen_[i].widget) continue;
        const Seen now = Read(c, kCanvasKind);
        if (!SameBytes(now, canvasSeen_[i])) return false;
    }
    // Counts text readings only, as seenTexts_ has no entries for the other kinds.
    size_t text = 0;
    constexpr size_t kAhead = 6;
    const size_t n = seen_.size();
    for (size_t i = 0; i < n; ++i) {
        // Asks the processor to load the widget six places ahead while this one is compared. These
        // are hints and do not affect the result.
        if (i + kAhead < n) {
            // The widget's flags and fields (past its first line), and what it points at: a
            // frame's object (its scale) or an image's sprite.
            const Seen& next = seen_[i + kAhead];
            PrefetchBytes(reinterpret_cast<const char*>(next.widget) + 64, 96);
            if (next.kind == kRectTransformKind) {
                __builtin_prefetch(&static_cast<const SceneObject*>(next.ref)->transform().localScale());
            } else if (next.ref) {
                PrefetchBytes(next.ref, 64);
            }
        }
        const Seen& was = seen_[i];
        const Seen now = Read(was.widget, static_cast<uint8_t>(was.kind));
        if (!SameBytes(now, was)) return false;
        if (was.kind == kTextKind && static_cast<const Text*>(was.widget)->text != seenTexts_[text++]) return false;
    }
    return true;
}

// Lays the new list over the last one, place by place. If only the third call has a new colour,
// that entry alone is overwritten, but the flag makes the whole mesh be built again.
void UiDrawer::Ask(const Call& call) {
    static_assert(sizeof(Call) == 18 * 4, "calls compare as bytes: no padding");
    if (callCount_ < calls_.size()) {
        Call& old = calls_[callCount_];
        if (!SameBytes(old, call)) {
            old = call;
            callsChanged_ = true;
        }
    } else {
        calls_.push_back(call);
        callsChanged_ = true;
    }
    ++callCount_;
}

void UiDrawer::AskRect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, GLuint texture) {
    // What Rect leaves out is not asked for.
    if (color.a <= 0.0f) return;
    Call c;
    c.kind = kRectCall;
    c.texture = texture;
    c.min = min;
    c.max = max;
    c.uvMin = uvMin;
    c.uvMax = uvMax;
    c.color = color;
    Ask(c);
}

void UiDrawer::AskText(const std::string& text, const UiRect& box, float size, int align, const Color& color) {
    if (!font_.loaded() || size <= 0.0f) return;
    // A call holds only the index of its string, so a changed text could leave the call itself
    // identical; the strings are therefore compared here on their own.
    if (textCount_ < texts_.size()) {
        if (texts_[textCount_] != text) {
            texts_[textCount_] = text;
            callsChanged_ = true;
        }
    } else {
        texts_.push_back(text);
        callsChanged_ = true;
    }
    Call c;
    c.kind = kTextCall;
    c.align = align;
    c.size = size;
    c.text = static_cast<uint32_t>(textCount_++);
    c.min = box.min;
    c.max = box.max;
    c.color = color;
    Ask(c);
}

// A clip travels in the same list as the rectangles because its place among them decides which
// ones it cuts.
void UiDrawer::AskClip(bool clipped, const UiRect& clip) {
    Call c;
    c.kind = kClipCall;
    c.clipped = clipped ? 1u : 0u;
    if (clipped) {
        c.min = clip.min;
        c.max = clip.max;
    }
    Ask(c);
}

// Turns the calls into one vertex buffer and a list of ops that each name a range of its indices.
// While building_ is set, Flush closes a range instead of drawing, so vertices keep their numbers
// across batches and a single upload serves them all.
void UiDrawer::BuildCalls() {
    vertices_.clear();
    indices_.clear();
    ops_.clear();
    batchTexture_ = 0;
    batchStart_ = 0;
    static_assert(sizeof(LayoutKey) == 6 * 4, "layout keys compare as bytes: no padding");
    building_ = true;
    // The slots survive from build to build, so an unchanged text at the same index skips wrapping
    // and glyph layout.
    layouts_.resize(texts_.size());
    for (const Call& c : calls_) {
        switch (c.kind) {
            case kRectCall: Rect(c.min, c.max, c.uvMin, c.uvMax, c.color, c.texture); break;
            case kTextCall: {
                // The glyphs of the text asked at this place last time, when it and its box
                // and size are the same.
                Layout& l = layouts_[c.text];
                // Colour is not part of the key: a text that only fades or changes tint reuses its
                // glyphs and just gets new vertices.
                const LayoutKey key{c.size, c.align, c.min, c.max};
                if (!l.valid || !SameBytes(l.key, key) || l.text != texts_[c.text]) {
                    l.quads.clear();
                    LayoutText(texts_[c.text], UiRect{c.min, c.max}, c.size, c.align, l.quads);
                    l.key = key;
                    l.text = texts_[c.text];
                    l.valid = true;
                }
                for (const GlyphQuad& q : l.quads) Rect(q.min, q.max, q.uvMin, q.uvMax, c.color, fontTexture_);
                break;
            }
            case kClipCall: {
                // Closes the quads gathered so far, so they are drawn under the clip that held
                // when they were asked for.
                Flush();
                Op op;
                op.clipped = c.clipped != 0;
                op.clip = UiRect{c.min, c.max};
                ops_.push_back(op);
                break;
            }
            default: break;
        }
    }
    // Has to run before building_ is cleared, or the last batch would be drawn at once instead of
    // recorded.
    Flush();
    building_ = false;
    if (!indices_.empty()) {
        canvasMesh_.Upload(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), true);
    }
    // The data now lives in the mesh. The buffers are emptied because DrawPanel fills them as
    // well.
    vertices_.clear();
    indices_.clear();
    batchStart_ = 0;
}

// Intersects the frames of the active scroll areas above o, up to and including the canvas object.
// Frames of 0..100 and 50..200 leave 50..100; frames that do not meet leave max below min, which
// SetClip turns into an empty box. When there is no such area the result is false and clip is left
// untouched.
bool UiDrawer::ClipOf(const SceneObject& o, const SceneObject& canvasObject, UiRect& clip) const {
    bool any = false;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) {
        // Most parents are no scroll area: their frame is not looked up.
        const ScrollArea* area = WidgetOn<ScrollArea>(*p);
        const RectTransform* rt = area && area->IsActive() ? WidgetOn<RectTransform>(*p) : nullptr;
        if (rt) {
            const UiRect r = rt->WindowRect(screen_);
            if (!any) clip = r;
            clip.min = glm::max(clip.min, r.min);
            clip.max = glm::min(clip.max, r.max);
            any = true;
        }
        if (p == &canvasObject) break;
    }
    return any;
}

namespace {
// The component as a widget of type T when it carries T's mark; the first of each type counts,
// as GetComponent finds it.
template <class T>
void Take(const T*& slot, const Component* c) {
    if (!slot) slot = static_cast<const T*>(c);
}
}  // namespace

// Sorts an object's components into named slots in one pass, instead of searching once for each
// type. The casts rest entirely on systemKind, so a component must carry the mark only of the type
// it is.
UiDrawer::Parts UiDrawer::PartsOf(const SceneObject& o) {
    // The mark and a widget's fields lie past the component's first line.
    for (const auto& c : o.components()) PrefetchBytes(c.get(), 192);
    Parts parts;
    for (const auto& owned : o.components()) {
        const Component* c = owned.get();
        switch (c->systemKind()) {
            case kRectTransformKind: Take(parts.rect, c); break;
            case kImageKind: Take(parts.image, c); break;
            case kTextKind: Take(parts.text, c); break;
            case kButtonKind: Take(parts.button, c); break;
            case kOutlineKind: Take(parts.outline, c); break;
            case kScrollAreaKind: Take(parts.scroll, c); break;
            case kCanvasKind: Take(parts.canvas, c); break;
            default: break;
        }
    }
    return parts;
}

void UiDrawer::DrawCanvas(const SceneObject& root) {
    // The canvas object itself is placed and clipped by what lies above it, looked up the
    // usual way; below it, each object takes its frame and clip from the walk.
    if (!root.activeSelf() || root.IsDestroyed()) return;
    const Parts parts = PartsOf(root);
    Watch(parts);
    WatchAbove(root);
    Above below;
    if (parts.rect) {
        UiRect clip{};
        const bool clipped = ClipOf(root, root, clip);
        // Frames are handed down in reference units and converted with ToWindow only for drawing
        // and clipping, so the scale is not applied twice.
        below.rect = parts.rect->ReferenceRect(screen_.size);
        DrawObject(parts, screen_.ToWindow(below.rect), clipped, clip);
        below.scroll = parts.scroll;
    } else {
        // A canvas without a frame of its own draws nothing itself; its children are placed in the
        // nearest frame above, or in the whole screen if there is none.
        below.rect = UiRect{{0.0f, 0.0f}, screen_.size};
        for (const SceneObject* p = root.parent(); p; p = p->parent()) {
            if (const RectTransform* r = WidgetOn<RectTransform>(*p)) {
                below.rect = r->ReferenceRect(screen_.size);
                break;
            }
        }
    }
    // The clip of the canvas's children is the canvas object's own scroll area alone.
    if (parts.scroll && parts.rect && parts.scroll->IsActive()) {
        below.clipped = true;
        below.clip = screen_.ToWindow(below.rect);
    }
    // A separate first pass over the children gives the prefetched memory time to arrive before
    // they are drawn.
    for (const SceneObject* child : root.children()) PrefetchWalked(*child);
    for (const SceneObject* child : root.children()) DrawTree(*child, below);
}

// Draws an object before its children and the children in list order, so deeper and later objects
// end up on top.
void UiDrawer::DrawTree(const SceneObject& o, const Above& above) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    const Parts parts = PartsOf(o);
    // A canvas below another ends this branch, since canvases are drawn only as roots of
    // DrawCanvas. Leaving before Watch also keeps its parts out of this canvas's readings.
    if (parts.canvas) return;
    Watch(parts);
    // A copy for this object's children, so that nothing set here leaks to its siblings.
    Above below = above;
    if (parts.rect) {
        // As RectTransform::ReferenceRect works it out: the content of the parent's scroll
        // area moves by the area's offset.
        const float scrolled =
            above.scroll && above.scroll->content.Get() == parts.rect ? above.scroll->offset() : 0.0f;
        below.rect = parts.rect->RectIn(above.rect, scrolled);
        // Uses the clip from above, so a scroll area's own picture is not cut by its own frame;
        // that frame applies from its children on.
        DrawObject(parts, screen_.ToWindow(below.rect), above.clipped, above.clip);
        below.scroll = parts.scroll;
        if (parts.scroll && parts.scroll->IsActive()) {
            const UiRect r = screen_.ToWindow(below.rect);
            if (!below.clipped) below.clip = r;
            below.clip.min = glm::max(below.clip.min, r.min);
            below.clip.max = glm::min(below.clip.max, r.max);
            below.clipped = true;
        }
    } else {
        // The frame from above is passed through unchanged, but the scroll area is not: an offset
        // moves only content sitting directly under its area.
        below.scroll = nullptr;
    }
    for (const SceneObject* child : o.children()) PrefetchWalked(*child);
    for (const SceneObject* child : o.children()) DrawTree(*child, below);
}

// Asks for the parts in the order they must stack: image, text, focus frame, outline. A clip is
// asked for only when it differs from the last one, as each clip splits the batch.
void UiDrawer::DrawObject(const Parts& parts, const UiRect& win, bool clipped, const UiRect& clip) {
    // Scroll areas clip what lies inside them (clipped_ and clip_: the clip asked for last).
    if (clipped != clipped_ || (clipped && (clip.min != clip_.min || clip.max != clip_.max))) {
        clipped_ = clipped;
        clip_ = clip;
        AskClip(clipped, clip);
    }
    // Every object the walk reaches is active with all its parents: a widget shows when it is
    // shown and enabled.
    const Button* button = parts.button;
    // An enabled button tints both its image and its text; without one, white leaves their colours
    // as they are.
    const Color look = (button && button->enabled()) ? button->LookColor() : Color(1.0f);
    if (const Image* image = parts.image; image && image->shown && image->enabled()) {
        Vec2 uvMin{0.0f}, uvMax{1.0f};
        GLuint tex = textures_->White();
        if (image->sprite) {
            uvMin = image->sprite->uvMin;
            uvMax = image->sprite->uvMax;
            tex = textures_->Get(image->sprite->texture);
        }
        Vec2 max = win.max;
        // The picture is cropped from the right rather than squeezed: at a fill of 0.25, a box
        // from x 100 to 300 ends at 150, and its uv from 0 to 1 ends at 0.25.
        if (image->filled) {
            const float f = Clamp01(image->fillAmount());
            max.x = win.min.x + (win.max.x - win.min.x) * f;
            uvMax.x = uvMin.x + (uvMax.x - uvMin.x) * f;
        }
        if (max.x > win.min.x) AskRect(win.min, max, uvMin, uvMax, image->color * look, tex);
    }
    if (const Text* text = parts.text; text && text->shown && text->enabled() && !text->text.empty()) {
        AskText(text->text, win, text->fontSize * screen_.scale, static_cast<int>(text->alignment), text->color * look);
    }
    if (button && button->focused) {
        // A gamepad's focus: a bright frame just inside the button.
        const float w = 4.0f * screen_.scale;
        const GLuint white = textures_->White();
        const Color c{1.0f, 0.86f, 0.35f, 1.0f};
        // The top and bottom strips run the full width and the side strips fit between them, so no
        // corner is painted twice.
        AskRect(win.min, {win.max.x, win.min.y + w}, {0, 0}, {1, 1}, c, white);
        AskRect({win.min.x, win.max.y - w}, win.max, {0, 0}, {1, 1}, c, white);
        AskRect({win.min.x, win.min.y + w}, {win.min.x + w, win.max.y - w}, {0, 0}, {1, 1}, c, white);
        AskRect({win.max.x - w, win.min.y + w}, {win.max.x, win.max.y - w}, {0, 0}, {1, 1}, c, white);
    }
    if (const Outline* outline = parts.outline; outline && outline->shown && outline->enabled()) {
        // Drawn outside the rectangle, so it frames the picture without covering it.
        const float w = std::max(outline->width, 0.0f) * screen_.scale;
        const GLuint white = textures_->White();
        // A box from 100 to 200 with a width of 3 is framed from 97 to 203. The top and bottom
        // strips take the corners, so a translucent outline stays even.
        const Vec2 a = win.min - w, b = win.max + w;
        AskRect(a, {b.x, win.min.y}, {0, 0}, {1, 1}, outline->color, white);
        AskRect({a.x, win.max.y}, b, {0, 0}, {1, 1}, outline->color, white);
        AskRect({a.x, win.min.y}, {win.min.x, win.max.y}, {0, 0}, {1, 1}, outline->color, white);
        AskRect({win.max.x, win.min.y}, {b.x, win.max.y}, {0, 0}, {1, 1}, outline->color, white);
    }
}

void UiDrawer::SetClip(const UiRect* r) {
    if (!r) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Scissor boxes count from the bottom left of the window.
    const int x = static_cast<int>(r->min.x);
    // In a window 720 high, an area from y 100 to 300 starts at 720 - 300 = 420 and is 200 high.
    // The sizes are held at 0 or more because GL rejects negative ones.
    const int y = static_cast<int>(static_cast<float>(height_) - r->max.y);
    glScissor(x, y, std::max(0, static_cast<int>(r->max.x) - x),
              std::max(0, static_cast<int>(static_cast<float>(height_) - r->min.y) - y));
}

void UiDrawer::Rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color, GLuint texture) {
    if (color.a <= 0.0f) return;
    // A batch can hold one texture, so a change closes the current one; neighbours with the same
    // texture share a draw call.
    if (texture != batchTexture_) {
        Flush();
        batchTexture_ = texture;
    }
    // Read after the flush above, which empties the vertices when drawing directly. With 8
    // vertices present, the two triangles are 8, 9, 10 and 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    const Vec3 n{0.0f, 0.0f, 1.0f};
    vertices_.push_back({Vec3(min.x, min.y, 0), n, {uvMin.x, uvMin.y}, color});
    vertices_.push_back({Vec3(max.x, min.y, 0), n, {uvMax.x, uvMin.y}, color});
    vertices_.push_back({Vec3(max.x, max.y, 0), n, {uvMax.x, uvMax.y}, color});
    vertices_.push_back({Vec3(min.x, max.y, 0), n, {uvMin.x, uvMax.y}, color});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Lays the text out afresh on each call, for the panel; canvas text goes through the stored
// layouts in BuildCalls. The quads_ buffer is a member so its storage can be reused.
void UiDrawer::TextIn(const std::string& text, const UiRect& box, float size, int align, const Color& color) {
    quads_.clear();
    LayoutText(text, box, size, align, quads_);
    for (const GlyphQuad& q : quads_) Rect(q.min, q.max, q.uvMin, q.uvMax, color, fontTexture_);
}

// Appends glyph quads to what quads already holds, so callers clear it first. It leaves the vertex
// buffers alone, which lets BuildCalls keep the result.
void UiDrawer::LayoutText(const std::string& text, const UiRect& box, float size, int align,
                          std::vector<GlyphQuad>& quads) const {
    if (!font_.loaded() || size <= 0.0f) return;
    const float boxWidth = box.max.x - box.min.x;
    // The wrapping width is at least one font size, so a very narrow or inverted box does not ask
    // for lines of no width.
    const std::vector<std::string> lines = font_.WrapLines(text, size, std::max(boxWidth, size));
    const float lineHeight = font_.LineHeight(size);
    // In a box from y 0 to 100, two lines of height 20 start at 50 - 20 = 30 and 50. Text taller
    // than its box sticks out evenly at both ends.
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Lines are centred as a block, top to bottom.
    float top = (box.min.y + box.max.y) * 0.5f - blockHeight * 0.5f;
    for (const std::string& line : lines) {
        const float w = font_.LineWidth(line, size);
        float x = box.min.x;
        if (align == static_cast<int>(TextAlign::Center)) x = (box.min.x + box.max.x - w) * 0.5f;
        else if (align == static_cast<int>(TextAlign::Right)) x = box.max.x - w;
        // The spare height of a line is split above and below the glyphs: at size 20 and line
        // height 24, the baseline moves down by 2 beyond the ascent.
        font_.LayoutLine(line, size, {x, top + font_.Ascent(size) + (lineHeight - size) * 0.5f}, quads);
        top += lineHeight;
    }
}

void UiDrawer::Flush() {
    // Nothing new since the last batch, so no empty op or draw call is made. When drawing directly
    // batchStart_ is 0, and this simply means there are no indices.
    if (indices_.size() == batchStart_) return;
    if (building_) {
        Op op;
        op.draw = true;
        op.texture = batchTexture_;
        // With 30 indices gathered and the last batch ending at 12, the op covers 18 indices from
        // 12 on.
        op.first = batchStart_;
        op.count = indices_.size() - batchStart_;
        ops_.push_back(op);
        batchStart_ = indices_.size();
        return;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    // A mesh apart from canvasMesh_, so drawing the panel does not overwrite the canvas geometry
    // that later frames may replay.
    mesh_.Upload(vertices_.data(), vertices_.size(), indices_.data(), indices_.size(), true);
    mesh_.Draw();
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

// Draws straight away and keeps nothing. Begin resets the draw count, so the result covers this
// panel alone, and anything already on screen stays beneath it.
int UiDrawer::DrawPanel(const std::vector<std::string>& lines, int width, int height) {
    if (!program_.id() || lines.empty()) return 0;
    Begin(width, height);
    const float size = 18.0f;
    const float lineHeight = font_.loaded() ? font_.LineHeight(size) : size * 1.2f;
    float widest = 0.0f;
    for (const std::string& l : lines) widest = std::max(widest, font_.LineWidth(l, size));
    const Vec2 origin{8.0f, 8.0f};
    // The backing goes first so the text lies over it. Three lines of height 20 make it 68 high,
    // with 4 above and below, and the sides get 8 each.
    Rect(origin, origin + Vec2(widest + 16.0f, lineHeight * static_cast<float>(lines.size()) + 8.0f), {0, 0},
         {1, 1}, Color(0.0f, 0.0f, 0.0f, 0.6f), textures_->White());
    float y = origin.y + 4.0f;
    for (const std::string& l : lines) {
        TextIn(l, UiRect{{origin.x + 8.0f, y}, {origin.x + 8.0f + widest, y + lineHeight}}, size,
               static_cast<int>(TextAlign::Left), Color(1.0f));
        y += lineHeight;
    }
    Flush();
    return drawCalls_;
}

}  // namespace tv
