#pragma once
// A service that shows rewarded video adverts, and the one the process uses. The game asks it
// whether an advert is ready for a placement and starts one; it never waits for the advert.
// A phone build puts an advert network behind this interface; desktops and tests use our own
// local service (LocalAdService).
#include <memory>
#include <string>

namespace tv {

class AdService {
public:
    virtual ~AdService() = default;

    virtual bool IsInitialized() const = 0;
    // `gameId` names the game to the network; a local service needs none.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // An advert of `placement` can be shown now.
    virtual bool IsReady(const std::string& placement) const = 0;
    // Starts an advert of `placement`; its outcome is not reported.
    virtual void Show(const std::string& placement) = 0;
};

// The service of the process: our local one unless another was installed, or none at all.
class AdServices {
public:
    // The current service, or nullptr when there is none.
    static AdService* Current();
    // Installs `service` (nullptr leaves the process without one).
    static void Install(std::unique_ptr<AdService> service);
    // Back to a fresh local service (start-up and tests).
    static void InstallLocal();
};

}  // namespace tv
