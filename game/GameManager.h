#pragma once
// Owns the running game in the game scene: on creation it restores the save or builds a new
// world, just before the first frame it starts play, and it saves when the app goes to the
// background.
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"
#include "world/MapPrefab.h"

namespace Thornvale {

class Player;

class GameManager : public tv::Component, public tv::RegisteredInstance<GameManager> {
public:
    tv::Ref<Player> player;
    // The template of the initial map.
    tv::TemplateRef<MapPrefab> map;

    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool pause) override;

    // Game time stopped (true) or running (false).
    void Pause(bool b);
    void Save();

private:
    void Load();
    void NewGame();
};

// The running game's player, or none (no game manager, or its player is gone).
Player* ThePlayer();

}  // namespace Thornvale
