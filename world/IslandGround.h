#pragma once
// The island's ground, grown from a compact height map when the object is created: every cell
// becomes a column of unit pieces (clones of the authored piece templates) centred on whole
// numbers, as deep as it must be to close the sides its lower neighbours leave open.
//
//   {"type": "IslandGround",
//    "heightmap": {"$include": "data/island.json"},
//    "columns": {"g": ["templates/island/Grass", "templates/island/Dirt", "templates/island/Stone"]}}
//
// The height map: {"origin": [x, z], "lowest": -2, "heights": ["..."], "kinds": ["..."]}.
// Row r, column c is the cell at x = origin x + c, z = origin z + r. A height character is a
// digit or a lower-case letter (0 to 35) added to `lowest`: the centre height of the top piece.
// A kind character picks a column from `columns`: its first template is the top piece, the next
// ones go below it, the last repeats down to the bottom.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/scene/Template.h"

namespace Thornvale {

class IslandGround : public tv::Component {
public:
    struct Heightmap {
        int originX = 0;
        int originZ = 0;
        int lowest = 0;
        std::vector<std::string> heights;
        std::vector<std::string> kinds;
    };

    Heightmap heightmap;
    std::map<char, std::vector<std::shared_ptr<const tv::Template>>> columns;

    void OnCreate() override;

    // The centre height of the top piece at cell (x, z), or false outside the map.
    bool TopAt(int x, int z, int& top) const;
    // Pieces made on creation.
    int pieceCount() const { return pieces_; }

    // Checks a height map read from data: rows of equal length, known characters. False with
    // `error` saying which row and column is wrong.
    static bool Check(const Heightmap& map, const std::map<char, std::vector<std::shared_ptr<const tv::Template>>>& columns,
                      std::string& error);

private:
    int pieces_ = 0;
};

}  // namespace Thornvale
