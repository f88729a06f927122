/*
 * Hands over to the static initialiser, which needs no Ads instance.
 */
#include "ui/AdsInit.h"

#include "platform/scene/ComponentRegistry.h"
#include "ui/Ads.h"

void AdsInit::OnStart() { Thornvale::Ads::InitializeService(); }

namespace {
const bool registered = tv::RegisterComponent<AdsInit>("AdsInit");
}  // namespace
