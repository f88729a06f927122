// The fuzzer's entry for this target; the work is in the shared entry point.
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return tvfuzz::AssetFile(data, size); }
