#pragma once
// Every picture under assets/sprites/ packed into one shared texture, so all item pictures
// draw from a single texture; the block textures under assets/textures/ likewise share one.
// The first sprite asked for ("sprites/axe", "textures/sand") reads and packs its whole folder; each picture then is a rectangle of that texture. A bad file is skipped with
// a warning naming the file and row, and asking for it gives that same message.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"

namespace tv {

class PixelArtAtlas {
public:
    // Each picture sits in a cell with a one-pixel border copied from its edge pixels, so
    // sampling at a rectangle's edge never picks up a neighbour.
    static constexpr int kCell = 18;

    std::shared_ptr<Texture> texture;
    // By asset path: "sprites/axe".
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    // Files that could not be read, by asset path, with the reason.
    std::map<std::string, std::string> errors;

    // Reads and packs every .json file of `folder` (relative to the assets folder).
    static PixelArtAtlas Build(const std::string& folder = "sprites");

    // The sprite loader (registered for tv::Sprite): packs the folder on first use.
    static std::shared_ptr<Sprite> Load(const std::string& path, std::string& error);
};

}  // namespace tv
