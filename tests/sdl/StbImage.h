#pragma once
// The image reader for the window tests that read their screenshots back (each test file gets
// its own copy of the functions, kept static).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop
