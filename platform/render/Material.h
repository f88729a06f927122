#pragma once
// A shared material: every renderer that uses it takes its colour, so changing the material
// changes them all (the clouds share one). A material may carry block textures (pictures of
// the textures/ atlas): one for every face, or another for the top and the bottom (grass with
// earthy sides). Textured faces show the picture itself; the colour still stands for the
// material where one colour is wanted (chips flying off it, a build ghost).
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

namespace tv {

class Material {
public:
    std::string name;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Unlit materials ignore the lights (sky, clouds, effects), so they glow in the dark (a
    // stove's mouth, hostile eyes).
    bool unlit = false;
    std::shared_ptr<Sprite> texture;
    std::shared_ptr<Sprite> topTexture;
    std::shared_ptr<Sprite> bottomTexture;

    bool IsTextured() const { return texture || topTexture || bottomTexture; }
    // The picture for a face whose outward normal is `normal` (in the piece's own axes), or
    // nullptr for a plain face.
    const Sprite* TextureFacing(const Vec3& normal) const {
        if (normal.y > 0.5f && topTexture) return topTexture.get();
        if (normal.y < -0.5f && bottomTexture) return bottomTexture.get();
        return texture.get();
    }
};

}  // namespace tv
