#pragma once
// A shared material: every renderer that uses it takes its colour, so changing the material
// changes them all (the clouds share one).
#include <string>

#include "platform/core/Math.h"

namespace tv {

class Material {
public:
    std::string name;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Unlit materials ignore the lights (sky, clouds, effects).
    bool unlit = false;
};

}  // namespace tv
