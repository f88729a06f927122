/*
 * Shows one item gain and then removes its own object. SetData fills in the picture and count and
 * starts Moving, a task that pauses, then moves the object up and fades it frame by frame on game
 * time. Moving uses up the `time` field as its countdown, so an instance serves for a single gain.
 */
#include "player/ItemNotification.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "player/ItemInfoManager.h"

namespace Thornvale {

void ItemNotification::SetData(int id, int count) {
    ItemInfoManager* catalogue = ItemInfoManager::Instance();
    const ItemInfo* info = catalogue ? catalogue->GetItemInfo(id) : nullptr;
    // A missing entry (the catalogue has warned) shows the notification without a picture.
    if (tv::Image* picture = itemImage.Get(); picture && info) picture->sprite = info->sprite;
    if (tv::Text* number = countText.Get()) {
        if (count > 1) {
            number->text = std::to_string(count);
        } else {
            // A count of 1 or less hides the number, leaving the picture to speak for itself.
            number->shown = false;
        }
    }
    StartTask(Moving());
}

tv::Task ItemNotification::Moving() {
    co_await tv::WaitSeconds(0.1f);
    time -= 0.1f;
    // The rising arithmetic needs time left after the first pause; too short a time just goes.
    if (time <= 0.0f) {
        tv::Log::Warning("item notification time too short to rise; removed at once");
        scene().Destroy(object());
        co_return;
    }
    // With the defaults, 0.4 seconds are left here, giving a speed of 64 / 0.4 = 160 and a fade of
    // 2.5 per second. The loop then gets 0.4 - 0.3 = 0.1 seconds, a rise of about 16.
    const float speed = way / time;
    const float fade = 1.0f / time;
    time -= 0.3f;
    tv::Color bgColor = bgImage ? bgImage->color : tv::Color(1.0f);
    tv::Color textColor = countText ? countText->color : tv::Color(1.0f);
    auto* rect = GetComponent<tv::RectTransform>();
    while (true) {
        const float dt = tv::Time::Delta();
        if (rect) {
            rect->position.y += speed * dt;
        } else {
            tv::Vec3 p = transform().localPosition();
            p.y += speed * dt;
            transform().SetLocalPosition(p);
        }
        bgColor.a -= fade * dt;
        // The text takes over the background's alpha, so both fade in step whatever alpha the text
        // was authored with.
        textColor.a = bgColor.a;
        if (tv::Image* bg = bgImage.Get()) bg->color = bgColor;
        if (tv::Text* number = countText.Get()) number->color = textColor;
        time -= dt;
        co_await tv::WaitFrame{};
        // Tested after the step and the frame wait, so even a countdown already at 0 or below gets
        // one visible step.
        if (time <= 0.0f) break;
    }
    scene().Destroy(object());
}

namespace {
const bool registered = tv::RegisterComponent<ItemNotification>("ItemNotification", [](auto& t) {
    t.Field("way", &ItemNotification::way);
    t.Field("time", &ItemNotification::time);
    t.Field("bgImage", &ItemNotification::bgImage);
    t.Field("itemImage", &ItemNotification::itemImage);
    t.Field("countText", &ItemNotification::countText);
});
}  // namespace

}  // namespace Thornvale
