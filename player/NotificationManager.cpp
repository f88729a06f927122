/*
 * Spaces out the announcements of item gains. Inventory::AddItem reports a gain through
 * SendItemNotification, which only queues it; OnFrame runs the delay down and then lets one gain
 * out, as a clone of the template that animates and removes itself.
 */
#include "player/NotificationManager.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"

namespace Thornvale {

void NotificationManager::OnCreate() {
    RegisterInstance();
}

void NotificationManager::SendItemNotification(int id, int count) {
    // A gain made while a screen has stopped the game is never announced.
    if (tv::Time::Scale() == 0.0f) return;
    items.emplace_back(id, count);
}

void NotificationManager::OnFrame() {
    // With nothing queued the timer rests below 0, so the next gain appears without a further
    // delay.
    if (itemTimer >= 0.0f) {
        itemTimer -= tv::Time::Delta();
    } else {
        ChechQueue();
    }
}

void NotificationManager::ChechQueue() {
    if (items.empty()) return;
    // Copied before the pop, which destroys the element. Gains queued as A, B, C come out as C, B,
    // A, and older ones wait while newer ones keep arriving.
    const ItemCell gain = items.back();
    items.pop_back();
    // Restarted before the checks below, so a missing template logs once per delay rather than
    // each frame; the gain is used up either way.
    itemTimer = itemNotDelayelay;
    tv::SceneObject* parent = itemNotTransform ? &itemNotTransform->object() : nullptr;
    if (!itemNotificationPrefab || !parent) {
        tv::Log::Warning("item notification for id " + std::to_string(gain.id) + " has no template or area to show in");
        return;
    }
    const tv::ObjectDesc& root = itemNotificationPrefab->root;
    // The clone keeps the template's own placement inside the notification area.
    tv::SceneObject* shown = tv::Clone(itemNotificationPrefab.get(), parent->transform().TransformPoint(root.position),
                                       parent->transform().rotation() * root.rotation, parent);
    ItemNotification* note = shown ? shown->GetComponent<ItemNotification>() : nullptr;
    if (note) note->SetData(gain.id, gain.count);
    if (shown) ++shownCount;
}

namespace {
const bool registered = tv::RegisterComponent<NotificationManager>("NotificationManager", [](auto& t) {
    t.Field("itemNotTransform", &NotificationManager::itemNotTransform);
    t.Field("itemNotificationPrefab", &NotificationManager::itemNotificationPrefab);
    t.Field("itemNotDelayelay", &NotificationManager::itemNotDelayelay);
});
}  // namespace

}  // namespace Thornvale
