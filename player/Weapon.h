#pragma once
// A tool or weapon the player can hold (bare hands too), on its own scene object. A strike swings,
// waits a tenth of a second, then hurts the first thing the main camera looks at within reach.
#include <cstdint>
#include <memory>

#include "common/Layers.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Sprite.h"
#include "player/DamageType.h"

namespace Thornvale {

class Weapon : public tv::Component {
public:
    // The held bare hand.
    static constexpr int32_t kHandId = 199;
    static constexpr uint32_t kStrikeMask = Layers::kStrikeMask;
    static constexpr float kStrikeReach = 5.0f;
    static constexpr float kStrikeDelay = 0.1f;

    int32_t id = 0;
    DamageType damageType = DamageType::Hand;
    int32_t damage = 0;
    // Plays the swing, its default clip.
    tv::Ref<tv::ClipPlayer> anim;
    tv::Ref<tv::SoundSource> audioS0;
    tv::Ref<tv::SoundSource> audioS1;
    tv::Ref<tv::SceneObject> mesh;
    std::shared_ptr<tv::Sprite> sprite;

    // Shows or hides the model; shown, it also puts its picture on the HUD.
    void SelectWeapon(bool b);
    // One strike.
    tv::Task Attacking();
};

}  // namespace Thornvale
