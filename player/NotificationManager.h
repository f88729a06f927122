#pragma once
// Announces item gains on the HUD, one at a time and newest first, at least `itemNotDelayelay`
// seconds of game time apart.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/RegisteredInstance.h"
#include "platform/scene/FieldCodec.h"
#include "platform/ui/RectTransform.h"
#include "player/ItemCell.h"
#include "player/ItemNotification.h"

namespace Thornvale {

class NotificationManager : public tv::Component, public tv::RegisteredInstance<NotificationManager> {
public:
    tv::Ref<tv::RectTransform> itemNotTransform;
    tv::TemplateRef<ItemNotification> itemNotificationPrefab;
    // Gains waiting to be shown, oldest first.
    std::vector<ItemCell> items;
    float itemNotDelayelay = 0.5f;
    float itemTimer = 0.0f;
    // Notifications shown since the scene began (the automation console reports it).
    int shownCount = 0;


    void OnCreate() override;
    void OnFrame() override;

    // Queues one gain; a gain made while game time is stopped is dropped.
    void SendItemNotification(int id, int count);

private:
    // Shows the most recent waiting gain, if any.
    void ChechQueue();

};

}  // namespace Thornvale
