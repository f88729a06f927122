#pragma once
// The marks the UI widgets carry as their Component::systemKind, so the drawer and the UI's
// walks tell them apart on an object without a cast (physics keeps the small numbers).
#include <cstdint>

#include "platform/core/SceneObject.h"

namespace tv {

inline constexpr uint8_t kCanvasKind = 16;
inline constexpr uint8_t kRectTransformKind = 17;
inline constexpr uint8_t kImageKind = 18;
inline constexpr uint8_t kTextKind = 19;
inline constexpr uint8_t kButtonKind = 20;
inline constexpr uint8_t kOutlineKind = 21;
inline constexpr uint8_t kScrollAreaKind = 22;

// The first widget of type T on `object` (what GetComponent<T> finds; T is final, so its mark
// tells it).
template <class T>
T* WidgetOn(const SceneObject& object) {
    for (const auto& c : object.components()) {
        if (c->systemKind() == T::kWidgetKind) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace tv
