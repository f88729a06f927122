/*
 * Puts the advert service behind two calls that look up the current service each time and do
 * nothing when there is none.
 */
#include "ui/Ads.h"

#include "platform/ads/AdService.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Engine.h"
#include "platform/scene/ComponentRegistry.h"

namespace Thornvale {

void Ads::OnCreate() {
    RegisterInstance();
    InitializeService();
}

void Ads::InitializeService() {
    tv::AdService* service = tv::AdServices::Current();
    if (!service || service->IsInitialized()) return;
    tv::Engine* engine = tv::Engine::Current();
    service->Initialize(tv::AdSettings::GameId(engine ? engine->dataDir : ""), false);
}

bool Ads::ShowRewardedAd() {
    tv::AdService* service = tv::AdServices::Current();
    if (!service || !service->IsReady(kPlacement)) return false;
    service->Show(kPlacement);
    // True says only that the advert was started; nothing here waits for it to end.
    return true;
}

namespace {
const bool registered = tv::RegisterComponent<Ads>("Ads");
}  // namespace

}  // namespace Thornvale
