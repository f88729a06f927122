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

private:
    GLint Location(const char* name);
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tv
