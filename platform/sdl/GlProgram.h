#pragma once
// A linked GL ES 3 shader program with its uniforms looked up by name once.
#include <string>
#include <unordered_map>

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

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tv
