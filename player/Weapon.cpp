/*
 * Turns a held tool into movement, sound and damage. A strike is a coroutine: it starts the swing
 * and its sound, waits, then casts one ray from the main camera and offers its damage to the
 * DamageableObject struck, which decides whether the hit counts. Only a counted hit brings the
 * second sound and the target's particle effect. The fields all this works from are registered by
 * name during static initialisation, as are the names of the damage types.
 */
#include "player/Weapon.h"

#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/DamageableObject.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void Weapon::SelectWeapon(bool b) {
    if (tv::SceneObject* model = mesh.Get()) model->SetActive(b);
    // Hiding leaves the HUD picture alone; the next weapon shown replaces it.
    if (!b) return;
    if (GameCanvas* hud = GameCanvas::Instance()) {
        if (tv::Image* picture = hud->weaponImage.Get()) picture->sprite = sprite;
    }
}

tv::Task Weapon::Attacking() {
    if (tv::ClipPlayer* swing = anim.Get()) swing->Play();
    if (tv::SoundSource* sound = audioS0.Get()) sound->Play();
    // Picked before the wait, so the strike keeps this camera even if another becomes the main one
    // meanwhile.
    tv::Ref<tv::Camera> camera = tv::Camera::Main();
    co_await tv::WaitSeconds(kStrikeDelay);
    if (!camera) {
        tv::Log::Warning("strike with no main camera to aim from");
        co_return;
    }
    // The pose is read after the wait, so the ray goes where the player looks when the blow lands,
    // not where the swing began.
    const tv::Transform& eye = camera->transform();
    std::optional<tv::RayHit> hit =
        scene().System<tv::PhysicsWorld>().Raycast(eye.position(), eye.forward(), kStrikeReach, kStrikeMask);
    if (!hit || !hit->object) co_return;
    // Only the struck collider's own object counts, not its parents.
    auto* target = hit->object->GetComponent<DamageableObject>();
    if (!target) co_return;
    // A refused hit ends here, with neither the second sound nor an effect.
    if (!target->ReceiveDamage(damage, damageType)) co_return;
    if (tv::SoundSource* sound = audioS1.Get()) sound->Play();
    std::shared_ptr<const tv::Template> effect = target->GetParticle();
    if (!effect) co_return;
    if (tv::SceneObject* shown = tv::Clone(effect.get(), hit->point, tv::IdentityRotation())) {
        shown->transform().LookAt(transform().position());
    }
}

namespace {
const bool enums = tv::EnumNames::Register<DamageType>({{"Axe", DamageType::Axe},
                                                        {"PickAxe", DamageType::PickAxe},
                                                        {"Sword", DamageType::Sword},
                                                        {"Mob", DamageType::Mob},
                                                        {"Hand", DamageType::Hand}});

const bool registered = tv::RegisterComponent<Weapon>("Weapon", [](auto& t) {
    t.Field("id", &Weapon::id);
    t.Field("damageType", &Weapon::damageType);
    t.Field("damage", &Weapon::damage);
    t.Field("anim", &Weapon::anim);
    t.Field("audioS0", &Weapon::audioS0);
    t.Field("audioS1", &Weapon::audioS1);
    t.Field("mesh", &Weapon::mesh);
    t.Field("sprite", &Weapon::sprite);
});
}  // namespace

}  // namespace Thornvale
