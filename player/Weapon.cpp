#include "player/Weapon.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "player/DamageableObject.h"
#include "ui/GameCanvas.h"

namespace Thornvale {

void Weapon::SelectWeapon(bool b) {
    if (tv::SceneObject* model = mesh.Get()) model->SetActive(b);
    if (!b) return;
    if (GameCanvas* hud = GameCanvas::Instance()) {
        if (tv::Image* picture = hud->weaponImage.Get()) picture->sprite = sprite;
    }
}

void Weapon::Attack() { StartTask(Attacking()); }

tv::Task Weapon::Attacking() {
    if (tv::Animator* swing = anim.Get()) swing->SetTrigger(kSwingTrigger);
    if (tv::SoundSource* sound = audioS0.Get()) sound->Play();
    tv::Ref<tv::Camera> camera = tv::Camera::Main();
    co_await tv::WaitSeconds(kStrikeDelay);
    // FIXME: cast the strike ray once physics queries land.
    (void)camera;
    co_return;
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
