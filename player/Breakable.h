#pragma once
// What blocks and resources share: hits of the thing's own damage type, or bare hands if it
// allows them, wear it down from 100; at 0 health it gives its item to the inventory, shows its
// break effect and removes its object one frame later. It gives its item only once, though it
// stays for that frame.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "player/DamageableObject.h"

namespace Thornvale {

class Breakable : public DamageableObject {
public:
    DamageType type;
    bool handVulnerability = false;
    int32_t count = 1;

    bool ReceiveDamage(int damage, DamageType _type) override;
    // Removes the object one frame later.
    tv::Task Destructing();

    int hp() const { return hp_; }

protected:
    explicit Breakable(DamageType defaultType) : type(defaultType) {}

    // The component this is, its item id, and what a break leaves behind.
    virtual tv::Component& component() = 0;
    virtual int32_t itemId() const = 0;
    virtual void ShowBreak() = 0;
    // Whether a hit counts; a block also asks for a least damage.
    virtual bool Counts(int damage, DamageType _type) const;
    virtual void Destruct();

    int32_t hp_ = 100;
    bool broken_ = false;
};

}  // namespace Thornvale
