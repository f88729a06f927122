#pragma once
// Asks the front end for a picture of the next drawn frame (the console's `screenshot FILE`).
// Headless runs draw nothing, so a request there stays pending and Request says so.
#include <optional>
#include <string>

namespace tv {

class Screenshot {
public:
    // Queues `path` (a PNG) for the next frame; false, with a logged warning, when no front
    // end is drawing.
    static bool Request(const std::string& path);
    // Front end side: the pending path, taken (cleared) by the call.
    static std::optional<std::string> TakeRequest();
    // Front end side: whether a window draws the frames (set while one runs).
    static void SetFrontEndPresent(bool present);
};

}  // namespace tv
