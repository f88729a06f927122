#pragma once
// Our own advert service for desktops and tests. It becomes ready a short while after it is
// initialised; showing puts up a full-screen card for the game itself, with a countdown, for a
// few seconds of real time; a while after the card has gone it is ready again. Its timings and
// card come from assets/data/local-ads.json.
#include <string>

#include "platform/ads/AdService.h"

namespace tv {

struct LocalAdTimings {
    // Real seconds from initialisation to the first ready advert.
    float readyDelay = 1.0f;
    // Real seconds the card stays up.
    float showSeconds = 4.0f;
    // Real seconds from the card's end to the next ready advert.
    float reloadDelay = 3.0f;
    // The template of the card ("templates/ads/AdCard"); its root carries an AdCard.
    std::string card;
};

class LocalAdService : public AdService {
public:
    static constexpr const char* kSettingsFile = "data/local-ads.json";

    // Timings from the settings file (defaults, with a warning, when it does not read).
    LocalAdService();
    explicit LocalAdService(LocalAdTimings timings);

    bool IsInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement) override;

    // A card is up now.
    bool showing() const;
    // Real seconds left of the card (0 when none is up).
    float SecondsLeft() const;
    // Tests and the console: ready now (initialising if needed), or kept unready until
    // SetReadyNow; showing stops either way.
    void SetReadyNow();
    void HoldUnready();
    int shownCount() const { return shownCount_; }
    const LocalAdTimings& timings() const { return timings_; }

    static LocalAdTimings ReadTimings();

private:
    LocalAdTimings timings_;
    bool initialized_ = false;
    bool held_ = false;
    double readyAt_ = 0.0;
    double showingUntil_ = -1.0;
    int shownCount_ = 0;
};

}  // namespace tv
