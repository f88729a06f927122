#pragma once
// An item lying in the world. When the player walks into its trigger volume it flies to them and,
// once close, goes into the inventory; untouched, it vanishes after `timer` seconds.
#include <cstdint>

#include "platform/audio/SoundSource.h"
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace Thornvale {

class Player;

class DroppableObject : public tv::Component {
public:
    // Closer than this to the player, a flying drop is looted.
    static constexpr float kLootDistance = 0.75f;
    // Fraction of the remaining way covered per second of flight.
    static constexpr float kFlySpeed = 7.0f;

    int32_t id = 0;
    bool vanishing = true;
    float timer = 50.0f;
    tv::Ref<tv::Collider> rigCollider;

    void OnCreate() override;
    void OnStart() override;
    void OnTriggerEnter(tv::Collider& other) override;

    tv::Task Vanishing();
    tv::Task LerpMoving(tv::Ref<Player> player);

    bool flying() const { return flying_; }

private:
    // Gives the item and removes the drop; false (the drop stays) if the inventory cannot take it.
    bool Looted();
    void SetCollidersOn(bool on);

    tv::Ref<tv::SoundSource> audioS;
    bool flying_ = false;
};

}  // namespace Thornvale
