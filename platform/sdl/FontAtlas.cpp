/*
 * Bakes a font into one bitmap with stb_truetype and turns UTF-8 lines into textured rectangles.
 * Load fills the glyph table and the pixels together; non-empty pixels are what marks the atlas as
 * loaded. Measuring and layout walk the text with the same decoder and the same glyph lookup, so a
 * measured width agrees with the pen's travel in layout. Wrapping relies on that measure. Before a
 * successful load, widths are zero and layout adds nothing.
 */
#include "platform/sdl/FontAtlas.h"

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tv {

// The lead byte's high bits give the number of continuation bytes, each of which adds six bits.
// For C3 A9, the lead gives 3 and the result is (3 << 6) | 0x29 = 0xE9. The caller must pass i
// below text.size(); every path moves i forward, so decoding loops end.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) { cp = c; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { ++i; return '?'; }
    // The sequence runs past the end of the text. With 7 bytes, a three-byte lead at index 5 needs
    // index 7, so the rest becomes a single '?'.
    if (extra && i + extra >= text.size()) {
        i = text.size();
        return '?';
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops on the offending byte instead of skipping it, so it is read next as a
            // character of its own: C3 41 gives '?' and then 'A'.
            i += k;
            return '?';
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += 1 + extra;
    return cp;
}

// The members are written after the last failure return, so a failed load leaves an earlier font
// usable.
bool FontAtlas::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("font \"" + path + "\" cannot be read; texts are not drawn");
        return false;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
        Log::Warning("\"" + path + "\" is not a font; texts are not drawn");
        return false;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
    std::vector<stbtt_bakedchar> baked(kCharCount);
    if (stbtt_BakeFontBitmap(file.data(), 0, kBakeSize, coverage.data(), kAtlasWidth, kAtlasHeight, kFirstChar,
                             kCharCount, baked.data()) == 0) {
        Log::Warning("font \"" + path + "\" does not fit its atlas");
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    // Font units times scale are pixels at the bake size; dividing by that size gives a factor per
    // pixel of text size. The descent is normally negative, so subtracting it below adds to the
    // line height.
    ascent_ = ascent * scale / kBakeSize;
    lineGap_ = (ascent - descent + gap) * scale / kBakeSize;

    glyphs_.clear();
    for (const stbtt_bakedchar& b : baked) {
        glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                           static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    }
    // Fills every channel with 255, then replaces alpha by the coverage, so a tint colours the
    // glyph and alpha shapes it.
    pixels_.assign(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) pixels_[i * 4 + 3] = coverage[i];
    return true;
}

// Needs a loaded atlas, since the table is empty before that; callers check loaded() first. Code
// points outside 32 to 255 show as '?', which is entry 63 - 32 = 31.
const FontAtlas::Glyph& FontAtlas::GlyphOf(uint32_t codepoint) const {
    if (codepoint < kFirstChar || codepoint >= static_cast<uint32_t>(kFirstChar + kCharCount)) codepoint = '?';
    return glyphs_[codepoint - kFirstChar];
}

float FontAtlas::LineWidth(const std::string& line, float size) const {
    if (!loaded()) return 0.0f;
    float w = 0.0f;
    // NextCodepoint advances i, so the loop has no step of its own. Kerning is not applied.
    for (size_t i = 0; i < line.size();) w += GlyphOf(NextCodepoint(line, i)).xadvance;
    return w * size / kBakeSize;
}

std::vector<std::string> FontAtlas::WrapLines(const std::string& text, float size, float maxWidth) const {
    std::vector<std::string> lines;
    size_t start = 0;
    // The test includes text.size() so that a final line break yields an empty last line: "a\n"
    // gives "a" and "". Empty text gives one empty line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string para = text.substr(start, end - start);
        // Words are kept whole; a single word wider than the box gets a line of its own.
        std::string line;
        size_t w = 0;
        while (w <= para.size()) {
            size_t space = para.find(' ', w);
            if (space == std::string::npos) space = para.size();
            const std::string word = para.substr(w, space - w);
            const std::string tryLine = line.empty() ? word : line + " " + word;
            // The width is measured with the joining space and the new word included. Without a
            // font it is zero, so for a maxWidth of zero or more just the line breaks split.
            if (!line.empty() && LineWidth(tryLine, size) > maxWidth) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            w = space + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void FontAtlas::LayoutLine(const std::string& line, float size, Vec2 origin, std::vector<GlyphQuad>& out) const {
    if (!loaded()) return;
    const float k = size / kBakeSize;
    float x = origin.x;
    for (size_t i = 0; i < line.size();) {
        const Glyph& g = GlyphOf(NextCodepoint(line, i));
        // A glyph without width, such as a space, makes no rectangle but still moves the pen
        // below.
        if (g.x1 > g.x0) {
            GlyphQuad q;
            q.min = {x + g.xoff * k, origin.y + g.yoff * k};
            q.max = q.min + Vec2(g.x1 - g.x0, g.y1 - g.y0) * k;
            q.uvMin = {g.x0 / kAtlasWidth, g.y0 / kAtlasHeight};
            q.uvMax = {g.x1 / kAtlasWidth, g.y1 / kAtlasHeight};
            out.push_back(q);
        }
        x += g.xadvance * k;
    }
}

}  // namespace tv
