/*
 * Counts left_ down in real frame time and destroys the whole object at zero. Begin must run
 * before the first frame, because left_ starts at 0.
 */
#include "platform/ads/AdCard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

void AdCard::Begin(float seconds) {
    left_ = seconds;
    ShowLeft();
}

void AdCard::OnFrame() {
    left_ -= Time::RealDelta();
    if (left_ <= 0.0f) {
        scene().Destroy(object());
        return;
    }
    ShowLeft();
}

void AdCard::ShowLeft() {
    // Rounded up: 3.2 seconds left reads 4, and the text keeps at least 1 while time remains.
    if (Text* t = countdown.Get()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(left_, 0.0f))));
}

namespace {
const bool registered = RegisterComponent<AdCard>("AdCard", [](auto& t) { t.Field("countdown", &AdCard::countdown); });
}  // namespace

}  // namespace tv
