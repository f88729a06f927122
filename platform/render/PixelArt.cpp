/*
 * Turns a picture written as JSON into 16 by 16 RGBA bytes, refusing malformed input with a
 * message that names the spot. Parse checks the outer shape, builds a table from palette character
 * to colour with ParseColor, then looks up each character of the rows in it. The first fault ends
 * the work, so `out` may be partly filled when false comes back.
 */
#include "platform/render/PixelArt.h"

#include <array>
#include <map>

namespace tv {

namespace {

// -1 marks a character that is no hex digit; real digits give 0 to 15.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// A wrong length or a missing "#" leaves `rgba` untouched, but a bad digit is found only after
// earlier bytes were written.
bool PixelArt::ParseColor(const std::string& text, unsigned char rgba[4]) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    rgba[3] = 255;
    // `i` steps over digit pairs: "#a0703c" gives 10 * 16 + 0 = 160, then 112 and 60, and alpha
    // keeps its 255. Nine characters allow a fourth step, which overwrites alpha.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = HexDigit(text[i + 1]);
        const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        rgba[i / 2] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

bool PixelArt::Parse(const nlohmann::json& j, const std::string& file, PixelArt& out, std::string& error) {
    const auto fail = [&](const std::string& what) {
        error = file + ": " + what;
        return false;
    };
    if (!j.is_object()) return fail("expected {\"palette\": {...}, \"rows\": [...]}");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "palette" && it.key() != "rows") {
            return fail("unknown key \"" + it.key() + "\" (a picture has palette and rows)");
        }
    }
    if (!j.contains("palette") || !j["palette"].is_object()) return fail("palette: expected an object of colours");
    if (!j.contains("rows") || !j["rows"].is_array()) return fail("rows: expected a list of texts");

    std::map<char, std::array<unsigned char, 4>> palette;
    // Entered first and refused as a key below, so "." cannot be given another colour.
    palette['.'] = {0, 0, 0, 0};
    for (auto it = j["palette"].begin(); it != j["palette"].end(); ++it) {
        const std::string where = "palette[\"" + it.key() + "\"]: ";
        // The size counts bytes, so a character that takes several in UTF-8 is refused too.
        if (it.key().size() != 1) return fail(where + "a key is one character");
        if (it.key() == ".") return fail(where + "\".\" is always transparent and cannot be set");
        std::array<unsigned char, 4> rgba{};
        if (!it.value().is_string() || !ParseColor(it.value().get<std::string>(), rgba.data())) {
            return fail(where + "expected \"#rrggbb\" or \"#rrggbbaa\", found " + it.value().dump());
        }
        palette[it.key()[0]] = rgba;
    }

    const nlohmann::json& rows = j["rows"];
    if (rows.size() != static_cast<size_t>(kSize)) {
        return fail("rows: expected " + std::to_string(kSize) + " rows, found " + std::to_string(rows.size()));
    }
    out.width = kSize;
    out.height = kSize;
    out.pixels.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        const std::string where = "row " + std::to_string(y + 1) + ": ";
        if (!rows[y].is_string()) return fail(where + "expected a text, found " + rows[y].dump());
        const std::string row = rows[y].get<std::string>();
        if (row.size() != static_cast<size_t>(kSize)) {
            return fail(where + "expected " + std::to_string(kSize) + " characters, found " +
                        std::to_string(row.size()));
        }
        for (int x = 0; x < kSize; ++x) {
            auto colour = palette.find(row[x]);
            if (colour == palette.end()) {
                return fail(where + "column " + std::to_string(x + 1) + ": \"" + std::string(1, row[x]) +
                            "\" is not in the palette");
            }
            // Four bytes a pixel: column 3 of row 2, counted from 0, starts at (2 * 16 + 3) * 4 =
            // 140.
            std::copy(colour->second.begin(), colour->second.end(), out.pixels.begin() + (y * kSize + x) * 4);
        }
    }
    return true;
}

}  // namespace tv
