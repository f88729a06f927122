#pragma once
// One shown item gain: the item's picture and, for more than one, the count. It waits a moment,
// rises a short way while fading, and removes itself.
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Thornvale {

class ItemNotification : public tv::Component {
public:
    float way = 64.0f;
    float time = 0.5f;
    tv::Ref<tv::Image> bgImage;
    tv::Ref<tv::Image> itemImage;
    tv::Ref<tv::Text> countText;

    // Fills the notification for `count` of `id` and starts it rising.
    void SetData(int id, int count);
    tv::Task Moving();
};

}  // namespace Thornvale
