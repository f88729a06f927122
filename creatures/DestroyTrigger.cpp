#include "creatures/DestroyTrigger.h"

#include "creatures/Mob.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "player/Player.h"

namespace Thornvale {

void DestroyTrigger::OnTriggerEnter(tv::Collider& other) {
    tv::SceneObject& entered = other.object();
    tv::Log::Info("triggered by " + entered.Path());
    if (Player* player = entered.GetComponent<Player>()) {
        // The player is not removed: the death screen follows, and a respawn brings them back.
        player->Die();
        return;
    }
    if (Mob* mob = entered.GetComponent<Mob>()) mob->Death();
    entered.scene().Destroy(entered);
}

namespace {
const bool registered = tv::RegisterComponent<DestroyTrigger>("DestroyTrigger");
}  // namespace

}  // namespace Thornvale
