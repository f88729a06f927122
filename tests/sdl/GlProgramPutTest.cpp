// A program's uniforms set through Put (which skips values equal to the last ones put) hold
// exactly what setting every value would leave there, read back from the driver.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>

#include <SDL2/SDL.h>

#include "platform/sdl/GlProgram.h"
#include "sdl/UnderDisplay.h"

namespace {

// Random uniform writes go through one tv::GlProgram while an Expected keeps the same values on
// the CPU. After each write Holds reads the uniforms back from the driver and compares them with
// that copy, so a write skipped wrongly leaves the driver behind and fails at the step that caused
// it. The Context has to be current before the program is built and until it is gone.
const char* kVertex = R"(#version 300 es
uniform mat4 uMatrix;
uniform vec3 uPoint;
uniform vec4 uTints[4];
uniform float uFlags[4];
uniform int uMode;
uniform float uLevel;
void main() {
    vec4 sum = uMatrix * vec4(uPoint, 1.0) + uTints[0] + uTints[1] + uTints[2] + uTints[3];
    sum.x += uFlags[0] + uFlags[1] + uFlags[2] + uFlags[3] + float(uMode) + uLevel;
    gl_Position = sum;
}
)";

// The colour is constant because nothing is drawn; the stage is there because an ES program needs
// both shaders to link.
const char* kFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// A hidden window with a GL ES 3 context, for as long as it lives.
struct Context {
    // Both stay null until their creation succeeds, so the destructor and the test can tell how
    // far the setup got.
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    Context() {
        // Leaves `gl` null, which the test's ASSERT_TRUE reports together with SDL's error.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        // SDL reads these attributes when it creates the window and context, so they come first.
        // ES 3.0 is what the shaders' `#version 300 es` asks for.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("put", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // Creating the context also makes it current on this thread, so GL calls work from here
        // on.
        if (window) gl = SDL_GL_CreateContext(window);
    }
    ~Context() {
        // Taken down in the reverse order of creation: the context belongs to the window, and the
        // window to the video subsystem.
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// What the program should hold: every value as last set, element by element.
struct Expected {
    // Linking sets a program's uniforms to zero, so zeros here match the driver for uniforms that
    // no step has put yet.
    tv::Mat4 matrix{0.0f};
    tv::Vec3 point{0.0f};
    std::array<tv::Color, 4> tints{};
    std::array<float, 4> flags{};
    int mode = 0;
    float level = 0.0f;
};

::testing::AssertionResult Holds(GLuint id, const Expected& e, int step) {
    // Asks the driver by name instead of using GlProgram::Location, so the check does not lean on
    // the class under test.
    auto at = [&](const std::string& name) { return glGetUniformLocation(id, name.c_str()); };
    std::array<GLfloat, 16> f{};
    glGetUniformfv(id, at("uMatrix"), f.data());
    // Compares bits, not values: 0.0 and -0.0 are equal to == but differ here, so skipping a put
    // of -0.0 over 0.0 is caught.
    if (std::memcmp(f.data(), &e.matrix[0][0], sizeof(float) * 16) != 0) {
        return ::testing::AssertionFailure() << "step " << step << ": uMatrix";
    }
    glGetUniformfv(id, at("uPoint"), f.data());
    if (std::memcmp(f.data(), &e.point[0], sizeof(float) * 3) != 0) {
        return ::testing::AssertionFailure() << "step " << step << ": uPoint";
    }
    for (int i = 0; i < 4; ++i) {
        // glGetUniformfv gives one array element per location, so each element is looked up by its
        // own name, such as "uTints[2]".
        glGetUniformfv(id, at("uTints[" + std::to_string(i) + "]"), f.data());
        if (std::memcmp(f.data(), &e.tints[i][0], sizeof(float) * 4) != 0) {
            return ::testing::AssertionFailure() << "step " << step << ": uTints[" << i << "]";
        }
        glGetUniformfv(id, at("uFlags[" + std::to_string(i) + "]"), f.data());
        if (f[0] != e.flags[i]) return ::testing::AssertionFailure() << "step " << step << ": uFlags[" << i << "]";
    }
    // The test puts only 0, 1 or 2, so a query that writes nothing leaves -1 and shows as a
    // mismatch.
    GLint mode = -1;
    glGetUniformiv(id, at("uMode"), &mode);
    if (mode != e.mode) return ::testing::AssertionFailure() << "step " << step << ": uMode " << mode;
    glGetUniformfv(id, at("uLevel"), f.data());
    if (f[0] != e.level) return ::testing::AssertionFailure() << "step " << step << ": uLevel";
    return ::testing::AssertionSuccess();
}

TEST(GlProgramPut, UniformsHoldEveryValuePutWhateverWasSkipped) {
    TV_NEED_DISPLAY();
    Context context;
    ASSERT_TRUE(context.gl) << SDL_GetError();
    // Built twice: a program built again forgets what was put into the one before.
    for (int build = 0; build < 2; ++build) {
        tv::GlProgram program;
        ASSERT_TRUE(program.Build("put", kVertex, kFragment));
        // ES 3.0 sets uniforms on the current program, so this comes before the first Put.
        program.Use();
        const GLint matrix = program.Location("uMatrix"), point = program.Location("uPoint"),
                    tints = program.Location("uTints"), flags = program.Location("uFlags"),
                    mode = program.Location("uMode"), level = program.Location("uLevel");
        // A uniform the shader does not use may be dropped and get location -1. The vertex shader
        // adds all six into gl_Position to keep them active.
        ASSERT_GE(std::min({matrix, point, tints, flags, mode, level}), 0);
        // Few values, so that most puts repeat what is there; runs of arrays of every length,
        // so shorter runs follow longer ones and longer ones shorter.
        const std::array<float, 4> pool = {0.0f, 1.0f, -0.0f, 0.25f};
        // Fixed seeds, 7 and then 8, make a failing step repeatable while the two builds get
        // different sequences.
        std::mt19937 rng(7 + build);
        auto pick = [&] { return pool[rng() % pool.size()]; };
        Expected e;
        for (int step = 0; step < 400; ++step) {
            switch (rng() % 6) {
                case 0: {
                    // Only the diagonal and m[3][1] vary, which gives 16 matrices: repeats come
                    // up, and some neighbours differ in a single element.
                    tv::Mat4 m(pick());
                    m[3][1] = pick();
                    program.Put(matrix, m);
                    e.matrix = m;
                    break;
                }
                case 1: {
                    const tv::Vec3 v(pick(), pick(), pick());
                    program.Put(point, v);
                    e.point = v;
                    break;
                }
                case 2: {
                    const int n = 1 + static_cast<int>(rng() % 4);
                    std::array<tv::Color, 4> run{};
                    for (int i = 0; i < n; ++i) run[i] = tv::Color(pick(), pick(), 1.0f, pick());
                    program.PutArray(tints, run.data(), n);
                    // Elements from n on keep their old values: after a run of 4, a run of 2 must
                    // leave elements 2 and 3 as the longer run set them.
                    for (int i = 0; i < n; ++i) e.tints[i] = run[i];
                    break;
                }
                case 3: {
                    const int n = 1 + static_cast<int>(rng() % 4);
                    std::array<float, 4> run{};
                    for (int i = 0; i < n; ++i) run[i] = pick();
                    program.PutArray(flags, run.data(), n);
                    for (int i = 0; i < n; ++i) e.flags[i] = run[i];
                    break;
                }
                case 4: {
                    const int v = static_cast<int>(rng() % 3);
                    program.Put(mode, v);
                    e.mode = v;
                    break;
                }
                default: {
                    const float v = pick();
                    program.Put(level, v);
                    e.level = v;
                    break;
                }
            }
            // Checked after every step, since a later put of the same uniform could cover up a
            // wrong value.
            ASSERT_TRUE(Holds(program.id(), e, step));
        }
    }
}

}  // namespace
