/*
 * Checks that the pixels cover the whole picture, then hands them to stb_image_write as rows of
 * four-byte pixels.
 */
#include "platform/sdl/PngFile.h"

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tv {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // The cast comes first so the product is worked out in size_t, not int: 1280 by 720 needs
    // 3686400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) {
        Log::Warning("screenshot: no picture to write to \"" + path + "\"");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Warning("screenshot: cannot write \"" + path + "\"");
        return false;
    }
    Log::Info("screenshot written to " + path);
    return true;
}

}  // namespace tv
