/*
 * Holds at most one screenshot request between the code that asks and the front end that draws:
 * Request fills the slot, a later request replaces a path not yet taken, and TakeRequest empties
 * it.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"

namespace tv {

namespace {
std::optional<std::string> g_pending;
bool g_frontEnd = false;
}  // namespace

bool Screenshot::Request(const std::string& path) {
    if (path.empty()) {
        Log::Warning("screenshot: no file name given");
        return false;
    }
    if (!g_frontEnd) {
        Log::Warning("screenshot: nothing is drawn in a headless run (\"" + path + "\" not written)");
        return false;
    }
    g_pending = path;
    return true;
}

std::optional<std::string> Screenshot::TakeRequest() {
    std::optional<std::string> out;
    out.swap(g_pending);
    return out;
}

void Screenshot::SetFrontEndPresent(bool present) {
    g_frontEnd = present;
    // A path left behind would be taken by the next front end.
    if (!present) g_pending.reset();
}

}  // namespace tv
