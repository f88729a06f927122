#include <cstdio>

#include "platform/core/Engine.h"

// Placeholder until the command line lands.
int main(int argc, char** argv) {
    tv::Engine engine;
    engine.SetScene(std::make_unique<tv::Scene>("empty"));
    for (int i = 0; i < 10; ++i) engine.RunFrame(1.0f / 60.0f);
    return 0;
}
