// Checks the mediation keys once when it starts: without an SDK key the mediation
// start-up counts as complete (and is skipped, with an error in the log), without a
// banner unit id so does the banner's. It also silences the hidden tap code it is given.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "services/AdKeys.h"

namespace Vortil {

class HiddenCommand;

class ScalabilityAdWrapper : public Engine::Component {
public:
    // Settings (scene data).
    Engine::Ref<HiddenCommand> hiddenCommand;
    bool bannerEnabled = true;

    bool BannerInitComplete() const { return bannerInitComplete; }
    bool MaxSdkInitComplete() const { return maxSdkInitComplete; }
    const AdKeys* Keys() const { return adKeys.get(); }

protected:
    void Start() override;

private:
    bool bannerInitComplete = false;
    bool maxSdkInitComplete = false;
    std::unique_ptr<AdKeys> adKeys;
};

}  // namespace Vortil
