/*
 * Keeps one GL texture for each engine texture, keyed by its address, and uploads the pixels again
 * when the version differs from the one stored. Get answers a repeat of the last request without a
 * map lookup, and falls back to the white texture for unusable input.
 */
#include "platform/sdl/GlTextures.h"

namespace tv {

GlTextures::~GlTextures() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint GlTextures::Upload(GLuint id, int width, int height, const unsigned char* rgba, bool smooth) {
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // No mipmaps are uploaded, so the minifying filter must be one that needs none; GL's default
    // would leave the texture incomplete.
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

GLuint GlTextures::White() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        white_ = Upload(0, 1, 1, px, false);
    }
    return white_;
}

GLuint GlTextures::Get(const std::shared_ptr<Texture>& texture) {
    // Pixels must fill the stated size at four bytes each: 16 by 16 needs 1024.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->pixels.size() < static_cast<size_t>(texture->width) * texture->height * 4) {
        return White();
    }
    // The texture asked for last, unchanged since (most draws ask for the block atlas again).
    if (texture.get() == last_ && texture->version == lastVersion_) return lastId_;
    Entry& e = entries_[texture.get()];
    if (e.version != texture->version || !e.id) {
        // Holding the texture keeps its address from being reused by another one under the same
        // key.
        e.keep = texture;
        // Item pictures are small pixel art: keep their edges sharp.
        e.id = Upload(e.id, texture->width, texture->height, texture->pixels.data(), false);
        e.version = texture->version;
    }
    last_ = texture.get();
    lastVersion_ = e.version;
    lastId_ = e.id;
    return e.id;
}

}  // namespace tv
