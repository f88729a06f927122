#pragma once
// A linked GL ES 3 shader program with its uniforms looked up by name once.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/Math.h"

namespace tv {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's message logged.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, const Vec2& v);
    void Set(const char* name, const Vec3& v);
    void Set(const char* name, const Color& v);
    void Set(const char* name, const Mat4& v);
    void SetArray(const char* name, const Vec3* v, int count);
    void SetArray(const char* name, const Color* v, int count);
    void SetArray(const char* name, const float* v, int count);

    // A uniform's location, for callers that set it every frame by the number alone (-1 when
    // the program has no such uniform: setting it then does nothing).
    GLint Location(const char* name);
    static void Set(GLint location, int v) { glUniform1i(location, v); }
    static void Set(GLint location, float v) { glUniform1f(location, v); }
    static void Set(GLint location, const Vec2& v) { glUniform2fv(location, 1, &v[0]); }
    static void Set(GLint location, const Vec3& v) { glUniform3fv(location, 1, &v[0]); }
    static void Set(GLint location, const Color& v) { glUniform4fv(location, 1, &v[0]); }
    static void Set(GLint location, const Mat4& v) { glUniformMatrix4fv(location, 1, GL_FALSE, &v[0][0]); }
    static void SetArray(GLint location, const Vec3* v, int count) {
        if (count > 0) glUniform3fv(location, count, &v[0][0]);
    }
    static void SetArray(GLint location, const Color* v, int count) {
        if (count > 0) glUniform4fv(location, count, &v[0][0]);
    }
    static void SetArray(GLint location, const float* v, int count) {
        if (count > 0) glUniform1fv(location, count, v);
    }

    // The same by location, skipping a value equal to the one last put there: a program keeps
    // its uniforms from frame to frame, so what a frame sets alike each time is sent once.
    // Only for a program in use, and only when all its sets at that location go through Put.
    void Put(GLint location, int v) {
        if (Changed(location, &v, sizeof v)) Set(location, v);
    }
    void Put(GLint location, float v) {
        if (Changed(location, &v, sizeof v)) Set(location, v);
    }
    void Put(GLint location, const Vec2& v) {
        if (Changed(location, &v[0], sizeof v)) Set(location, v);
    }
    void Put(GLint location, const Vec3& v) {
        if (Changed(location, &v[0], sizeof v)) Set(location, v);
    }
    void Put(GLint location, const Color& v) {
        if (Changed(location, &v[0], sizeof v)) Set(location, v);
    }
    void Put(GLint location, const Mat4& v) {
        if (Changed(location, &v[0][0], sizeof v)) Set(location, v);
    }
    void PutArray(GLint location, const Vec3* v, int count) {
        if (count > 0 && Changed(location, &v[0][0], sizeof(Vec3) * count)) SetArray(location, v, count);
    }
    void PutArray(GLint location, const Color* v, int count) {
        if (count > 0 && Changed(location, &v[0][0], sizeof(Color) * count)) SetArray(location, v, count);
    }
    void PutArray(GLint location, const float* v, int count) {
        if (count > 0 && Changed(location, v, sizeof(float) * count)) SetArray(location, v, count);
    }

private:
    // Whether `bytes` at `location` differ from what was last put there (bit for bit); keeps
    // them when they do. A location of -1 (no such uniform) is never changed.
    bool Changed(GLint location, const void* data, size_t bytes);

    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
    // What was last put at each location: its place in `putBytes_` and its length (0: nothing).
    struct LastPut {
        size_t offset = 0;
        size_t bytes = 0;
    };
    std::vector<LastPut> lastPuts_;
    std::vector<unsigned char> putBytes_;
};

}  // namespace tv
