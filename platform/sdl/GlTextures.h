#pragma once
// GL textures for the engine's RGBA textures, uploaded on first use and again when their
// version changes; a plain white texture for untextured drawing.
#include <memory>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "platform/render/Sprite.h"

namespace tv {

class GlTextures {
public:
    GlTextures() = default;
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    // The texture's GL name; the white texture for none or an empty one.
    GLuint Get(const std::shared_ptr<Texture>& texture);
    GLuint White();
    // Uploads RGBA pixels into a new or existing texture name.
    static GLuint Upload(GLuint id, int width, int height, const unsigned char* rgba, bool smooth);

private:
    struct Entry {
        std::shared_ptr<Texture> keep;
        GLuint id = 0;
        int version = -1;
    };
    std::unordered_map<const Texture*, Entry> entries_;
    // The entry asked for last: its texture (kept alive by its entry), version and name.
    const Texture* last_ = nullptr;
    int lastVersion_ = -1;
    GLuint lastId_ = 0;
    GLuint white_ = 0;
};

}  // namespace tv
