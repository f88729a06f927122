#pragma once
// One font baked into an RGBA atlas (white, coverage in alpha) and laid out in lines.
// Units are pixels of the target, y down; the atlas is baked once at a large size and scaled.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

struct GlyphQuad {
    Vec2 min{0.0f}, max{0.0f};
    Vec2 uvMin{0.0f}, uvMax{0.0f};
};

class FontAtlas {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // False, with a logged warning, when the file is missing or not a font.
    bool Load(const std::string& path);
    bool loaded() const { return !pixels_.empty(); }

    // Width of one line of UTF-8 text at `size` pixels.
    float LineWidth(const std::string& line, float size) const;
    // Splits on line breaks and between words so that no line is wider than `maxWidth`.
    std::vector<std::string> WrapLines(const std::string& text, float size, float maxWidth) const;
    // Glyph rectangles of one line whose baseline starts at `origin`.
    void LayoutLine(const std::string& line, float size, Vec2 origin, std::vector<GlyphQuad>& out) const;
    // Distance from the top of a line to its baseline, and from one baseline to the next.
    float Ascent(float size) const { return ascent_ * size; }
    float LineHeight(float size) const { return lineGap_ * size; }

    int width() const { return kAtlasWidth; }
    int height() const { return kAtlasHeight; }
    const std::vector<unsigned char>& pixels() const { return pixels_; }

private:
    static constexpr int kAtlasWidth = 1024;
    static constexpr int kAtlasHeight = 1024;
    static constexpr float kBakeSize = 48.0f;
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224;  // Printable ASCII and Latin-1.

    struct Glyph {
        float x0, y0, x1, y1;     // Atlas pixels.
        float xoff, yoff, xadvance;
    };
    const Glyph& GlyphOf(uint32_t codepoint) const;

    std::vector<Glyph> glyphs_;
    std::vector<unsigned char> pixels_;
    // Per pixel of size.
    float ascent_ = 0.8f;
    float lineGap_ = 1.2f;
};

// The next code point of UTF-8 text at `i`, moving `i` past it; bad bytes read as '?'.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace tv
