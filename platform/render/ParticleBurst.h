#pragma once
// A burst of small chips flying from its object's position, falling and shrinking away: the
// look of a hit or a break. The chips take the colours of whatever the burst starts inside
// (the struck thing, found by a small overlap on the chosen layers), or the authored colours
// when it starts in nothing. They move on game time, so a paused game holds them in the air.
// Every chip of every burst is drawn together in one call (AppendAll); the burst's object is
// removed by whatever removes effects (an AutoDestroy on the template).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Listed.h"
#include "platform/render/MeshData.h"

namespace tv {

class Scene;

class ParticleBurst : public Component {
public:
    int count = 10;
    // Units a second at the start, each chip between half of it and all of it.
    float speed = 3.0f;
    // How much the chips lean upwards (0: any way, 1: straight up).
    float upwards = 0.5f;
    // How much they fly along the object's forward axis (a hit effect faces the striker), so
    // they come off the struck face instead of into it.
    float outwards = 0.0f;
    float gravity = 9.8f;
    // Seconds a chip lives; it shrinks to nothing over that time.
    float lifetime = 0.6f;
    // Edge of a chip, in units.
    float size = 0.08f;
    // Used when the burst starts in nothing that has colours.
    std::vector<Color> colors{Color(0.8f, 0.8f, 0.8f, 1.0f)};
    // Layers whose objects lend the burst their colours, and how far around to look.
    std::vector<int> colorLayers;
    float colorProbe = 0.3f;

    struct Chip {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        Color color{1.0f};
        float age = 0.0f;
    };

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    const std::vector<Chip>& chips() const { return chips_; }
    // Chips still alive.
    int LiveCount() const;

    // Every live chip of every active burst in `scene` as little cubes, appended to `mesh`:
    // one mesh, so one draw call, however many bursts there are.
    static void AppendAll(const Scene& scene, MeshData& mesh);
    // The same count without building anything.
    static int LiveChips(const Scene& scene);

private:
    void Spawn();
    std::vector<Color> ColorsAround() const;
    std::vector<Color> palette_;
    std::vector<Chip> chips_;
    bool spawned_ = false;
    Listed<ParticleBurst> listed_{this};
};

}  // namespace tv
