/*
 * Packs a folder's pictures into one texture and serves them as sprites. Build reads the files in
 * sorted order, lays the good ones out on a near-square grid and keeps a reason for each bad one.
 * Load holds one packed result per folder, rebuilds it when it is out of date, puts its sprites
 * into the asset cache and answers from the sprites or the errors. The constant at the end
 * registers Load during static initialisation.
 */
#include "platform/render/PixelArtAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/PixelArt.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"

namespace tv {

namespace {

// Copies `art` into the cell at (cx, cy), its edge pixels repeated one pixel outwards.
void Blit(const PixelArt& art, Texture& tex, int cx, int cy) {
    // The 1 skips the cell's border, which the loops reach from -1. In cell (1, 0) `ox` is 19, so
    // a 16 wide picture fills columns 18 to 35, the whole cell. A picture wider or taller than
    // `kCell` - 2 would write into its neighbours.
    const int ox = cx * PixelArtAtlas::kCell + 1;
    const int oy = cy * PixelArtAtlas::kCell + 1;
    for (int y = -1; y <= art.height; ++y) {
        for (int x = -1; x <= art.width; ++x) {
            // Clamping makes the border: -1 reads pixel 0 and 16 reads pixel 15, and the corners
            // come out the same way.
            const int sx = std::clamp(x, 0, art.width - 1);
            const int sy = std::clamp(y, 0, art.height - 1);
            const unsigned char* src = &art.pixels[(sy * art.width + sx) * 4];
            unsigned char* dst = &tex.pixels[((oy + y) * tex.width + ox + x) * 4];
            std::copy(src, src + 4, dst);
        }
    }
}

// `root` is the assets folder the atlas was packed from; Load compares it with the present one to
// notice a switch.
struct LoadedAtlas {
    std::string root;
    PixelArtAtlas atlas;
};

// One packed texture per picture folder: item pictures in one, block textures in the other.
LoadedAtlas& Current(const std::string& folder) {
    // A new entry has no texture, which tells Load that nothing is packed yet. Map entries stay in
    // place, so a returned reference outlives the adding of another folder.
    static std::map<std::string, LoadedAtlas> atlases;
    return atlases[folder];
}

bool IsPictureFolder(const std::string& folder) { return folder == "sprites" || folder == "textures"; }

}  // namespace

PixelArtAtlas PixelArtAtlas::Build(const std::string& folder) {
    PixelArtAtlas atlas;
    std::vector<std::pair<std::string, PixelArt>> arts;
    // With an error code, a folder that cannot be opened gives no files instead of an exception.
    std::error_code ec;
    const std::filesystem::path dir(AssetFiles::FullPath(folder));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Sorted, so the layout (and a dump of it) is the same on every machine.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        const std::string name = folder + "/" + path.stem().string();
        const std::string file = name + ".json";
        nlohmann::json j;
        std::string error;
        PixelArt art;
        if (!AssetFiles::ReadJson(file, j, error)) {
            // Only messages that begin with "bad JSON" get the file name put in front; others are
            // kept as they come.
            atlas.errors[name] = error.rfind("bad JSON", 0) == 0 ? file + ": " + error : error;
        } else if (!PixelArt::Parse(j, file, art, error)) {
            atlas.errors[name] = error;
        } else {
            arts.emplace_back(name, std::move(art));
        }
    }
    for (const auto& [name, error] : atlas.errors) Log::Warning("sprite skipped: " + error);

    const int count = static_cast<int>(arts.size());
    // Five pictures give 3 columns and (5 + 2) / 3 = 2 rows, a texture of 54 by 36. No pictures
    // still give one clear cell, so the texture is set and Load does not take the folder for
    // unpacked.
    const int columns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    auto tex = std::make_shared<Texture>();
    tex->name = folder;
    tex->width = columns * kCell;
    tex->height = rows * kCell;
    tex->pixels.assign(static_cast<size_t>(tex->width) * tex->height * 4, 0);
    for (int i = 0; i < count; ++i) {
        const int cx = i % columns;
        const int cy = i / columns;
        const PixelArt& art = arts[i].second;
        Blit(art, *tex, cx, cy);
        auto sprite = std::make_shared<Sprite>();
        sprite->name = arts[i].first;
        sprite->texture = tex;
        // The rectangle leaves the border out: in a 54 wide texture, a 16 wide picture in column 1
        // runs from 19/54 to 35/54.
        sprite->uvMin = {static_cast<float>(cx * kCell + 1) / tex->width,
                         static_cast<float>(cy * kCell + 1) / tex->height};
        sprite->uvMax = {static_cast<float>(cx * kCell + 1 + art.width) / tex->width,
                         static_cast<float>(cy * kCell + 1 + art.height) / tex->height};
        atlas.sprites[arts[i].first] = sprite;
    }
    atlas.texture = tex;
    return atlas;
}

std::shared_ptr<Sprite> PixelArtAtlas::Load(const std::string& path, std::string& error) {
    // "sprites/axe" gives "sprites"; a path without a slash gives an empty folder, which is
    // refused below before Current could add an entry for it.
    const std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    if (!IsPictureFolder(folder)) {
        error = "sprite \"" + path + "\": pictures live in sprites/ (\"sprites/axe\") or textures/ (\"textures/sand\")";
        return nullptr;
    }
    LoadedAtlas& current = Current(folder);
    // Packed again only for another assets folder, or for a file added since the last packing.
    const bool known = current.atlas.sprites.count(path) || current.atlas.errors.count(path);
    const bool onDisk = std::filesystem::exists(AssetFiles::FullPath(AssetFiles::JsonPath(path)));
    // Names with errors count as known, so asking again for a bad picture does not pack the folder
    // again.
    if (current.root != AssetFiles::Root() || !current.atlas.texture || (!known && onDisk)) {
        current.root = AssetFiles::Root();
        current.atlas = Build(folder);
    }
    // Every packed picture goes into the cache at once, so they all share the one texture.
    for (const auto& [name, sprite] : current.atlas.sprites) Assets::Put<Sprite>(name, sprite);
    if (auto it = current.atlas.sprites.find(path); it != current.atlas.sprites.end()) return it->second;
    if (auto it = current.atlas.errors.find(path); it != current.atlas.errors.end()) {
        error = it->second;
    } else {
        error = "no picture \"" + AssetFiles::JsonPath(path) + "\" under " + AssetFiles::Root();
    }
    return nullptr;
}

namespace {
const bool loader = [] {
    Assets::SetLoader<Sprite>(PixelArtAtlas::Load);
    return true;
}();
}  // namespace

}  // namespace tv
