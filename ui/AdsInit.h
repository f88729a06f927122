#pragma once
// Initialises the advert service just before its first frame, if nothing has yet; the menu
// carries one so adverts are loading by the time play starts.
#include "platform/core/Component.h"

class AdsInit : public tv::Component {
public:
    void OnStart() override;
};
