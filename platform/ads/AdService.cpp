#include "platform/ads/AdService.h"

#include "platform/ads/LocalAdService.h"

namespace tv {

namespace {

struct Holder {
    std::unique_ptr<AdService> service;
    bool made = false;
};

Holder& TheHolder() {
    static Holder holder;
    return holder;
}

}  // namespace

AdService* AdServices::Current() {
    Holder& h = TheHolder();
    // Made on first use, so the settings are read once the assets folder is known.
    if (!h.made) {
        h.service = std::make_unique<LocalAdService>();
        h.made = true;
    }
    return h.service.get();
}

void AdServices::Install(std::unique_ptr<AdService> service) {
    Holder& h = TheHolder();
    h.service = std::move(service);
    h.made = true;
}

void AdServices::InstallLocal() { Install(std::make_unique<LocalAdService>()); }

}  // namespace tv
