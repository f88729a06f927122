#pragma once
// A picture: a rectangle of a texture atlas (item pictures, UI images).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

// RGBA pixels, row by row from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // Bumped when the pixels change, so the front end uploads them again.
    int version = 0;
};

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    // The sprite's rectangle in texture coordinates (0 to 1), from the top left.
    Vec2 uvMin{0.0f, 0.0f};
    Vec2 uvMax{1.0f, 1.0f};
};

}  // namespace tv
