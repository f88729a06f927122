#pragma once
// The sound device: mixes every playing SoundSource of the current scene at its volume. It
// keeps a short queue of mixed samples filled from the main loop, so no game state is read
// from another thread. Without a device (headless, no sound card) every call does nothing.
//
// The front end calls Open() once after the window, Update(scene) once a frame after the
// frame has run, SetPaused() when the app goes to the background and Close() at exit.
namespace tv {

class Scene;

class SdlAudio {
public:
    // Seconds of sound kept queued ahead of the speaker.
    static constexpr float kLead = 0.08f;

    static bool Open();
    static void Update(Scene* scene);
    static void SetPaused(bool paused);
    static void Close();
    static bool IsOpen();
};

}  // namespace tv
