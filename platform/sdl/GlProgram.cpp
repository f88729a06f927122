/*
 * Compiles and links a shader pair, then sends uniforms to it by name or helps skip sends that
 * would change nothing. Build has to succeed before uniforms are set. Location remembers each
 * name's lookup, while Changed keeps a copy of the bytes last put at each location. The Set and
 * SetArray calls send directly, without consulting that copy. They write to the program in use, so
 * this one must be current.
 */
#include "platform/sdl/GlProgram.h"

#include <cstring>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"

namespace tv {

namespace {

// Returns 0 on failure, after logging the driver's message and deleting the shader, so the caller
// cleans up successes only.
GLuint Compile(const char* name, GLenum kind, const char* source) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::Warning(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                     " does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource) {
    // A new program starts with its own uniforms.
    lastPuts_.clear();
    putBytes_.clear();
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one build logs the errors of both. Whichever
    // one compiled is released here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Attached shaders are only marked for deletion here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof(log), nullptr, log);
        Log::Warning(std::string("shader ") + name + " does not link: " + log);
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

GLint GlProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint loc = glGetUniformLocation(id_, name);
    // A name the program does not use is stored as -1 too, so it is looked up once; GL ignores
    // uniform calls at -1.
    locations_.emplace(name, loc);
    return loc;
}

// Tells whether data differs from the bytes last recorded at this location, and records it if so.
// A true result obliges the caller to send it, or the record no longer matches the GPU.
bool GlProgram::Changed(GLint location, const void* data, size_t bytes) {
    if (location < 0) return false;
    const size_t at = static_cast<size_t>(location);
    if (at >= lastPuts_.size()) lastPuts_.resize(at + 1);
    LastPut& last = lastPuts_[at];
    // A shorter run is compared with the start of the record. After 64 bytes, a matching run of 16
    // needs no send; a differing one overwrites 16 bytes and leaves the other 48, just as the
    // uniform array does.
    if (bytes <= last.bytes && std::memcmp(putBytes_.data() + last.offset, data, bytes) == 0) return false;
    if (bytes > last.bytes) {
        // A longer run than before (or the first): kept afresh at the end, the old place unused.
        const size_t offset = putBytes_.size();
        // Growing may move the storage, so records hold offsets rather than pointers.
        putBytes_.resize(offset + bytes);
        if (last.bytes) std::memcpy(putBytes_.data() + offset, putBytes_.data() + last.offset, last.bytes);
        last.offset = offset;
        last.bytes = bytes;
    }
    std::memcpy(putBytes_.data() + last.offset, data, bytes);
    return true;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, const Vec2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Vec3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Color& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Mat4& v) {
    // No transpose: glm stores matrices by column, as GL expects.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(v));
}
void GlProgram::SetArray(const char* name, const Vec3* v, int count) {
    // The test comes before v[0] is touched, so an empty array may come with a null pointer.
    if (count > 0) glUniform3fv(Location(name), count, glm::value_ptr(v[0]));
}
void GlProgram::SetArray(const char* name, const Color* v, int count) {
    if (count > 0) glUniform4fv(Location(name), count, glm::value_ptr(v[0]));
}
void GlProgram::SetArray(const char* name, const float* v, int count) {
    if (count > 0) glUniform1fv(Location(name), count, v);
}

}  // namespace tv
