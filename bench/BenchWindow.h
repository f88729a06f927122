#pragma once
// The window a benchmark draws into: opened without vsync when there is a display, else none,
// and the benchmark runs headless.
#include <cstdlib>
#include <memory>

#include "platform/sdl/SdlFrontEnd.h"

namespace bench {

inline std::unique_ptr<tv::SdlFrontEnd> OpenBenchWindow() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return nullptr;
    auto window = std::make_unique<tv::SdlFrontEnd>();
    tv::FrontEndOptions options;
    options.vsync = false;
    if (!window->Open(options)) return nullptr;
    return window;
}

}  // namespace bench
