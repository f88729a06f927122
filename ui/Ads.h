#pragma once
// The game's side of the rewarded adverts: asks the advert service whether an advert is ready
// and starts one. Each new wrapper replaces the registered one.
#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"

namespace Thornvale {

class Ads : public tv::Component, public tv::RegisteredInstance<Ads, tv::InstancePolicy::ReplaceAlways> {
public:
    static constexpr const char* kPlacement = "rewardedVideo";

    // Registers, then initialises the service if nothing has yet.
    void OnCreate() override;

    // Starts an advert when one is ready; false (and nothing shown) otherwise.
    bool ShowRewardedAd();

    // Initialises the advert service with the deployment's game identifier, test mode off,
    // unless it is initialised already or there is no service.
    static void InitializeService();
};

}  // namespace Thornvale
