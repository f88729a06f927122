#pragma once
// A small picture kept as text: a palette of one-character keys and rows of those characters.
//
//   {"palette": {"o": "#2b1d0e", "w": "#a0703cff"}, "rows": ["..oo..", ".owwo.", ...]}
//
// "." is always transparent. Every row has the same length; item pictures are 16 by 16.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

struct PixelArt {
    static constexpr int kSize = 16;

    int width = 0;
    int height = 0;
    // RGBA, row by row from the top.
    std::vector<unsigned char> pixels;

    // Reads `j` (the text of `file`, named in messages). False with `error` saying which file,
    // row and column is wrong, and how.
    static bool Parse(const nlohmann::json& j, const std::string& file, PixelArt& out, std::string& error);
    // "#rrggbb" or "#rrggbbaa" into four bytes; false for anything else.
    static bool ParseColor(const std::string& text, unsigned char rgba[4]);
};

}  // namespace tv
