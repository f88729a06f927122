#pragma once
// The peaceful creature: it wanders, with cycles that vary by up to 2 s either way, and every
// 40 to 80 s of active time leaves a clone of its `drop` where it stands. Strikes do nothing to
// it; it leaves the population only through the kill volume.
#include <memory>

#include "creatures/Mob.h"
#include "platform/scene/Template.h"

namespace Thornvale {

class NeutralMob : public Mob {
public:
    // Largest deviation, either way, of one wander cycle from moveTime.
    static constexpr float kWanderJitter = 2.0f;

    std::shared_ptr<const tv::Template> drop;

    void OnFrame() override;
    void OnPhysicsStep() override;
    void Death() override;

    float dropTimer() const { return dropTimer_; }
    float dropCD() const { return dropCD_; }
    float dispers() const { return dispers_; }

protected:
    void Init() override;

private:
    void Drop();
    float NextDropInterval() const;

    float dropCD_ = 60.0f;
    float dropTimer_ = 60.0f;
    float dispers_ = 20.0f;
};

}  // namespace Thornvale
