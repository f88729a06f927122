#pragma once
// The look of the placement ghost: every renderer of the ghost keeps its own colour, mixed with
// the tint of the current state (free or blocked) and drawn see-through.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace Thornvale {

class GhostTint : public tv::Component {
public:
    // Tints for a piece that may be placed and one that may not; the alpha is the ghost's.
    tv::Color freeColor{0.45f, 1.0f, 0.55f, 0.5f};
    tv::Color blockedColor{1.0f, 0.3f, 0.25f, 0.45f};
    // How much of the tint goes into each renderer's own colour, 0 to 1.
    float strength = 0.5f;

    void OnCreate() override;
    // Colours the ghost for `placeable`; does nothing when the state did not change.
    void Show(bool placeable);

    bool placeable() const { return placeable_; }

private:
    struct Part {
        tv::Ref<tv::MeshRenderer> renderer;
        tv::Color own;
    };
    std::vector<Part> parts_;
    bool placeable_ = false;
    bool shownOnce_ = false;
};

}  // namespace Thornvale
