// Item pictures: the text format, its error messages, and the packing of the real sprite folder.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/PixelArt.h"
#include "platform/render/Material.h"
#include "platform/render/PixelArtAtlas.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/sdl/PngFile.h"
#include "tests/scene/TempAssets.h"

namespace {

// Repeats one row as quoted strings with commas between, without the square brackets, so the
// caller can add them. Rows("ab", 2) gives "ab", "ab" with the quotes included.
std::string Rows(const std::string& row, int count = 16) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? ", \"" : "\"") + row + "\"";
    return out;
}

// A picture's text with one row replaced.
std::string Picture(const std::string& palette, int badRow = -1, const std::string& bad = "") {
    // badRow counts from 0, while the parser's messages count from 1: replacing row 4 is reported
    // as row 5. The default of -1 matches no row and gives a good picture.
    std::string rows;
    // The standard row is 16 characters with a at columns 2, 3 and 14 and b at 8 and 9, counted
    // from 0. The pixel checks further down depend on these places.
    for (int i = 0; i < 16; ++i) rows += std::string(i ? ", " : "") + "\"" + (i == badRow ? bad : "..aa....bb....a.") + "\"";
    return "{\"palette\": " + palette + ", \"rows\": [" + rows + "]}";
}

// Six digits give an opaque colour. The two extra digits of b are its alpha: 80 in hexadecimal is
// 128, about half transparent.
const char* kPalette = R"({"a": "#ff0000", "b": "#00ff0080"})";

TEST(PixelArt, ReadsColoursAndTransparency) {
    tv::PixelArt art;
    std::string error;
    ASSERT_TRUE(tv::PixelArt::Parse(nlohmann::json::parse(Picture(kPalette)), "sprites/t.json", art, error)) << error;
    ASSERT_EQ(art.pixels.size(), 16u * 16u * 4u);
    // Pixels are stored row by row with four bytes each: red, green, blue, alpha. px(8, 3, 3)
    // reads byte (3 * 16 + 8) * 4 + 3 = 227, the alpha of a b pixel.
    const auto px = [&](int x, int y, int c) { return art.pixels[(y * 16 + x) * 4 + c]; };
    EXPECT_EQ(px(0, 0, 3), 0);
    EXPECT_EQ(px(2, 0, 0), 255);
    EXPECT_EQ(px(2, 0, 3), 255);
    EXPECT_EQ(px(8, 3, 1), 255);
    EXPECT_EQ(px(8, 3, 3), 128);
}

TEST(PixelArt, BadPicturesNameFileRowAndFault) {
    // Palette faults must be reported even when the rows are wrong too: with the key "bb" the rows
    // still use b, which is then undefined, yet the message has to name the key.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {Picture(kPalette, 4, "..aa....bb....a"), "sprites/t.json: row 5: expected 16 characters, found 15"},
        {Picture(kPalette, 9, "..aa....bb....z."), "sprites/t.json: row 10: column 15: \"z\" is not in the palette"},
        {Picture(R"({"a": "#ff00", "b": "#00ff00"})"), "sprites/t.json: palette[\"a\"]: expected \"#rrggbb\""},
        {Picture(R"({"a": "#ff0000", "bb": "#00ff00"})"), "palette[\"bb\"]: a key is one character"},
        {Picture(R"({"a": "#ff0000", ".": "#00ff00"})"), "\".\" is always transparent"},
        {Picture(R"({"a": "#ff0000", "b": "#gg0000"})"), "palette[\"b\"]"},
        {"{\"palette\": {}, \"rows\": [" + Rows("................", 15) + "]}", "expected 16 rows, found 15"},
        {"{\"palette\": {}, \"rows\": [" + Rows("................") + "], \"size\": 3}", "unknown key \"size\""},
        {"{\"rows\": []}", "palette: expected an object"},
        {"[1, 2]", "sprites/t.json: expected {"},
    };
    for (const auto& c : cases) {
        tv::PixelArt art;
        std::string error;
        // json::parse throws on malformed text, so each case must be valid JSON whose fault lies
        // in the picture itself.
        EXPECT_FALSE(tv::PixelArt::Parse(nlohmann::json::parse(c.text), "sprites/t.json", art, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error << "\nwanted: " << c.expected;
    }
}

class AtlasFolder : public ::testing::Test {
protected:
    AtlasFolder() { tv::Log::SetEcho(false); }
    ~AtlasFolder() override { tv::Log::SetEcho(true); }
    // A member of the fixture, so each test starts with its own set of files and sees none from
    // another.
    scenetest::TempAssets assets;
};

TEST_F(AtlasFolder, PacksEveryGoodFileIntoOneTextureAndReportsBadOnes) {
    assets.Write("sprites/a.json", Picture(kPalette));
    assets.Write("sprites/b.json", Picture(kPalette));
    assets.Write("sprites/c.json", Picture(kPalette));
    // Index 2 is cut to four characters, which the messages below call row 3.
    assets.Write("sprites/broken.json", Picture(kPalette, 2, "..aa"));
    // Set up before the first Get, because that call packs the folder and logs the broken file at
    // that moment.
    tv::LogCapture log;
    std::string error;
    auto a = tv::Assets::Get<tv::Sprite>("sprites/a", error);
    ASSERT_TRUE(a) << error;
    auto c = tv::Assets::Get<tv::Sprite>("sprites/c", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(a->texture, c->texture);
    // Same texture but another place in it: two files with identical pixels still get a rectangle
    // each.
    EXPECT_NE(a->uvMin, c->uvMin);
    // Nobody has asked for the broken picture yet, so the report shows that asking for one picture
    // reads the whole folder, and that one bad file does not stop the good ones.
    EXPECT_TRUE(log.Contains("sprites/broken.json: row 3"));

    // Asking for the broken picture by name gives the parser's own message, not the one for a
    // missing file.
    EXPECT_FALSE(tv::Assets::Get<tv::Sprite>("sprites/broken", error));
    EXPECT_NE(error.find("sprites/broken.json: row 3: expected 16 characters"), std::string::npos) << error;
    EXPECT_FALSE(tv::Assets::Get<tv::Sprite>("sprites/missing", error));
    EXPECT_NE(error.find("no picture \"sprites/missing.json\""), std::string::npos) << error;
    EXPECT_FALSE(tv::Assets::Get<tv::Sprite>("icons/a", error));
    EXPECT_NE(error.find("pictures live in sprites/"), std::string::npos) << error;

    // The rectangle of a picture holds exactly its pixels: its top-left pixel is transparent,
    // its third is red.
    const tv::Texture& tex = *a->texture;
    // Adding 0.5 before the cast rounds to the nearest pixel. Without it a product such as 16.9999
    // would be cut to 16 and the checks would read the neighbouring pixel.
    const int x0 = static_cast<int>(a->uvMin.x * tex.width + 0.5f);
    const int y0 = static_cast<int>(a->uvMin.y * tex.height + 0.5f);
    // Exactly 16, so the copied border around the picture lies outside the rectangle.
    EXPECT_EQ(static_cast<int>((a->uvMax.x - a->uvMin.x) * tex.width + 0.5f), 16);
    EXPECT_EQ(tex.pixels[(y0 * tex.width + x0) * 4 + 3], 0);
    EXPECT_EQ(tex.pixels[(y0 * tex.width + x0 + 2) * 4 + 0], 255);
}

TEST_F(AtlasFolder, AFileAddedLaterIsPackedOnItsFirstUse) {
    assets.Write("sprites/a.json", Picture(kPalette));
    std::string error;
    // Needed first, so that the folder has already been packed once when the next file appears.
    // Without it, late.json would simply be part of the first packing.
    ASSERT_TRUE(tv::Assets::Get<tv::Sprite>("sprites/a", error)) << error;
    assets.Write("sprites/late.json", Picture(kPalette));
    EXPECT_TRUE(tv::Assets::Get<tv::Sprite>("sprites/late", error)) << error;
}

// Every picture of the game packs; set THORNVALE_ATLAS_PNG to a file name to look at them,
// eight times enlarged on a checkerboard.
TEST(GameSprites, EveryFilePacks) {
    tv::LogCapture log;
    const tv::PixelArtAtlas atlas = tv::PixelArtAtlas::Build();
    // Each bad file becomes a failure of its own, so one run lists them all.
    for (const auto& [name, error] : atlas.errors) ADD_FAILURE() << error;
    EXPECT_GE(atlas.sprites.size(), 30u);
    const char* dump = std::getenv("THORNVALE_ATLAS_PNG");
    // Without a file name the test ends here as passed; the rest only draws the picture.
    if (!dump || !*dump) return;
    const tv::Texture& tex = *atlas.texture;
    const int k = 8;
    // The cast comes before the later factors, so they are multiplied as size_t and a large atlas
    // does not overflow int.
    std::vector<unsigned char> big(static_cast<size_t>(tex.width * k) * tex.height * k * 4);
    for (int y = 0; y < tex.height * k; ++y) {
        for (int x = 0; x < tex.width * k; ++x) {
            // Whole-number division maps each 8 by 8 block back to one atlas pixel: columns 16 to
            // 23 all read pixel 2.
            const unsigned char* s = &tex.pixels[((y / k) * tex.width + x / k) * 4];
            // The copied border of each cell is left out of the picture.
            const bool border = (x / k) % tv::PixelArtAtlas::kCell == 0 || (y / k) % tv::PixelArtAtlas::kCell == 0 ||
                                (x / k) % tv::PixelArtAtlas::kCell == tv::PixelArtAtlas::kCell - 1 ||
                                (y / k) % tv::PixelArtAtlas::kCell == tv::PixelArtAtlas::kCell - 1;
            const int alpha = border ? 0 : s[3];
            // The squares are 4 pixels wide, so each enlarged atlas pixel shows two by two of them
            // and transparency is easy to see.
            const int back = ((x / 4 + y / 4) % 2) ? 200 : 150;
            unsigned char* d = &big[(y * tex.width * k + x) * 4];
            // Mixes the colour with the background by alpha. A green of 255 at alpha 128 over 200
            // gives (255 * 128 + 200 * 127) / 255 = 227. The two weights add up to 255, so the
            // result stays within a byte.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>((s[c] * alpha + back * (255 - alpha)) / 255);
            d[3] = 255;
        }
    }
    EXPECT_TRUE(tv::WritePng(dump, tex.width * k, tex.height * k, big));
}

}  // namespace

namespace {

// The block textures: each one a whole 16 by 16 picture with no holes (a block is solid), all
// in one texture, and every material that names one finds it there.
TEST(BlockTextures, EveryFilePacksWholeAndEveryMaterialFindsItsPictures) {
    tv::LogCapture log;
    const tv::PixelArtAtlas atlas = tv::PixelArtAtlas::Build("textures");
    for (const auto& [name, error] : atlas.errors) ADD_FAILURE() << error;
    // Fatal, so an empty or missing folder cannot pass by giving the loop below nothing to check.
    ASSERT_GE(atlas.sprites.size(), 10u);
    const tv::Texture& tex = *atlas.texture;
    for (const auto& [name, sprite] : atlas.sprites) {
        const int x0 = static_cast<int>(sprite->uvMin.x * tex.width + 0.5f);
        const int y0 = static_cast<int>(sprite->uvMin.y * tex.height + 0.5f);
        EXPECT_EQ(static_cast<int>((sprite->uvMax.x - sprite->uvMin.x) * tex.width + 0.5f), 16) << name;
        int holes = 0;
        for (int y = 0; y < 16; ++y) {
            // Any alpha below 255 counts as a hole, so half transparent pixels are refused as
            // well.
            for (int x = 0; x < 16; ++x) holes += tex.pixels[((y0 + y) * tex.width + x0 + x) * 4 + 3] < 255 ? 1 : 0;
        }
        EXPECT_EQ(holes, 0) << name;
    }

    std::shared_ptr<tv::Texture> shared;
    int textured = 0;
    // Every entry directly in the folder is taken for a material and its extension dropped, so any
    // other kind of file placed there fails the test.
    for (const auto& e : std::filesystem::directory_iterator(tv::AssetFiles::FullPath("materials"))) {
        const std::string path = "materials/" + e.path().stem().string();
        std::string error;
        auto m = tv::Assets::Get<tv::Material>(path, error);
        ASSERT_TRUE(m) << error;
        for (const auto& s : {m->texture, m->topTexture, m->bottomTexture}) {
            // A material may leave any of its three pictures unset.
            if (!s) continue;
            ++textured;
            // The first picture found sets the texture for the rest. Materials are compared with
            // one another and not with the atlas built above, which is a separate build.
            if (!shared) shared = s->texture;
            EXPECT_EQ(s->texture, shared) << path << " draws from another texture than the others";
        }
    }
    // Counts pictures and not materials: a material with all three set adds 3.
    EXPECT_GE(textured, 10);
}

}  // namespace
