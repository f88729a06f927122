/*
 * Plays the part of an advert network with two marks on the real-time clock: showingUntil_, when
 * the present advert ends, and readyAt_, when the next may start. Initialize sets the first
 * readyAt_, Show moves both marks forward, and the queries compare them with the clock, so the
 * service needs no update per frame. The card is a separate object that counts down for itself.
 */
#include "platform/ads/LocalAdService.h"

#include <algorithm>

#include "platform/ads/AdCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/AssetFiles.h"
#include "platform/scene/Assets.h"
#include "platform/scene/ObjectBuilder.h"

namespace tv {

namespace {

// A timing from the settings: a number of 0 or more, else the default.
float Seconds(const nlohmann::json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    const nlohmann::json& v = j[key];
    // A number out of range is dropped, not clamped: 4000 gives the default, not 3600.
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 3600.0) {
        Log::Warning(std::string("local advert setting \"") + key + "\" must be seconds from 0 to 3600; default used");
        return fallback;
    }
    return v.get<float>();
}

}  // namespace

LocalAdTimings LocalAdService::ReadTimings() {
    LocalAdTimings t;
    nlohmann::json j;
    std::string error;
    if (!AssetFiles::ReadJsonNamed(kSettingsFile, j, error) || !j.is_object()) {
        Log::Warning("local adverts use their default timings: " + (error.empty() ? "not an object" : error));
        return t;
    }
    // Each timing falls back on its own, so one bad entry does not discard the others.
    t.readyDelay = Seconds(j, "readyDelay", t.readyDelay);
    t.showSeconds = Seconds(j, "showSeconds", t.showSeconds);
    t.reloadDelay = Seconds(j, "reloadDelay", t.reloadDelay);
    if (j.contains("card") && j["card"].is_string()) t.card = j["card"].get<std::string>();
    return t;
}

LocalAdService::LocalAdService() : LocalAdService(ReadTimings()) {}

LocalAdService::LocalAdService(LocalAdTimings timings) : timings_(std::move(timings)) {}

void LocalAdService::Initialize(const std::string&, bool) {
    // Our own adverts need no identifier; a second call changes nothing.
    if (initialized_) return;
    initialized_ = true;
    readyAt_ = Time::RealTime() + timings_.readyDelay;
}

bool LocalAdService::showing() const { return Time::RealTime() < showingUntil_; }

float LocalAdService::SecondsLeft() const {
    return static_cast<float>(std::max(0.0, showingUntil_ - Time::RealTime()));
}

bool LocalAdService::IsReady(const std::string&) const {
    return initialized_ && !held_ && !showing() && Time::RealTime() >= readyAt_;
}

void LocalAdService::Show(const std::string& placement) {
    if (!IsReady(placement)) return;
    const double now = Time::RealTime();
    showingUntil_ = now + timings_.showSeconds;
    // The whole cycle is fixed here. With 4 seconds of showing and 3 of reloading, an advert
    // started at 10 ends at 14 and the next is ready at 17.
    readyAt_ = showingUntil_ + timings_.reloadDelay;
    ++shownCount_;
    // The advert already counts as shown, so a failure below costs only the picture.
    if (timings_.card.empty()) return;
    Engine* engine = Engine::Current();
    Scene* scene = engine ? engine->scene() : nullptr;
    std::string error;
    auto card = Assets::Get<Template>(timings_.card, error);
    if (!scene || !card) {
        Log::Warning("local advert shown without its card: " + (scene ? error : std::string("no scene")));
        return;
    }
    SceneObject* shown = ObjectBuilder::Clone(*scene, *card, Vec3(0.0f), IdentityRotation(), nullptr, &error);
    if (AdCard* c = shown ? shown->GetComponent<AdCard>() : nullptr) c->Begin(timings_.showSeconds);
}

void LocalAdService::SetReadyNow() {
    initialized_ = true;
    held_ = false;
    // This ends the service's own showing state; a card already in the scene keeps its own
    // countdown.
    showingUntil_ = -1.0;
    readyAt_ = Time::RealTime();
}

void LocalAdService::HoldUnready() { held_ = true; }

}  // namespace tv
