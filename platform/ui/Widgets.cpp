/*
 * Computes widget rectangles, decides how buttons click and look, and registers widget fields
 * under their scene data names. Layout is worked out on demand: ReferenceRect climbs to the
 * nearest ancestor with a rectangle, recursing up to the screen, and RectIn then places each
 * rectangle within its parent's. The registrations run as static initialisers, and their bools
 * exist only to trigger them.
 */
#include "platform/ui/Widgets.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"

namespace tv {

void Image::SetFillAmount(float amount) {
    // NaN compares false both ways and would pass a plain clamp.
    fillAmount_ = amount == amount ? Clamp01(amount) : 0.0f;
}

bool Button::Click(std::optional<int> argument) {
    if (!interactable || !IsActive()) return false;
    return argument ? onClick.InvokeWith(argument) : onClick.Invoke();
}

// Disabled wins over pressed, so a button switched off while held shows its disabled colour at
// once.
ButtonLook Button::look() const {
    if (!interactable) return ButtonLook::Disabled;
    return pressed ? ButtonLook::Pressed : ButtonLook::Normal;
}

Color Button::LookColor() const {
    switch (look()) {
        case ButtonLook::Disabled: return disabledColor;
        case ButtonLook::Pressed: return pressedColor;
        case ButtonLook::Normal: break;
    }
    return normalColor;
}

// Ancestors without a RectTransform are skipped; if none has one, the whole screen is the parent.
UiRect RectTransform::ReferenceRect(Vec2 screenSize) const {
    UiRect parentRect{{0.0f, 0.0f}, screenSize};
    float scrolled = 0.0f;
    for (SceneObject* p = object().parent(); p; p = p->parent()) {
        if (auto* r = p->GetComponent<RectTransform>()) {
            parentRect = r->ReferenceRect(screenSize);
            // The content of a scroll area moves up by the area's offset.
            if (p == object().parent()) {
                // Only the area's own content, as its direct child, takes the offset. Deeper
                // objects move with it because their parent rectangle is already shifted, so
                // adding it again would scroll them twice.
                if (auto* area = p->GetComponent<ScrollArea>(); area && area->content.Get() == this) {
                    scrolled = area->offset();
                }
            }
            break;
        }
    }
    return RectIn(parentRect, scrolled);
}

// Along one axis, with a parent from 0 to 200, both anchors and the pivot at 0.5, size 100 and
// position 10, the rectangle runs from 60 to 160. At scale 2 it runs from 10 to 210, still centred
// on 110. With anchors 0 and 1, size is added to the stretched span, so -20 leaves a width of 180.
UiRect RectTransform::RectIn(const UiRect& parentRect, float scrolled) const {
    const Vec2 span = parentRect.Size();
    const Vec2 aMin = parentRect.min + span * anchorMin;
    const Vec2 aMax = parentRect.min + span * anchorMax;
    // The object's own scale grows or shrinks the rectangle about its pivot (a pulsing button).
    const Vec3& scale = object().transform().localScale();
    const Vec2 own = ((aMax - aMin) + size) * Vec2(scale.x, scale.y);
    const Vec2 anchorPoint = aMin + (aMax - aMin) * pivot;
    UiRect r;
    r.min = anchorPoint + position - own * pivot;
    // Added before max is derived, so both edges move and the height stays the same.
    r.min.y += scrolled;
    r.max = r.min + own;
    return r;
}

namespace {
// Initialisers in one source file run from top to bottom, so these names are registered before
// Text, whose alignment field uses the enum.
const bool enums = EnumNames::Register<TextAlign>(
    {{"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}});

const bool canvas = RegisterComponent<Canvas>("Canvas", [](auto& t) {
    t.Field("shown", &Canvas::shown);
    t.Field("sortOrder", &Canvas::sortOrder);
});

const bool rect = RegisterComponent<RectTransform>("RectTransform", [](auto& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("position", &RectTransform::position);
    t.Field("size", &RectTransform::size);
});

const bool image = RegisterComponent<Image>("Image", [](auto& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("shown", &Image::shown);
    t.Field("filled", &Image::filled);
    // Goes through the setter so that authored values are clamped too: 1.4 is stored as 1. A value
    // that cannot be read leaves the image's amount unchanged.
    t.Custom("fillAmount", [](Image& i, const Json& v, BuildContext& ctx) {
        float f = 1.0f;
        if (!ReadField(f, v, ctx)) return false;
        i.SetFillAmount(f);
        return true;
    });
});

const bool text = RegisterComponent<Text>("Text", [](auto& t) {
    t.Field("text", &Text::text);
    t.Field("color", &Text::color);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("shown", &Text::shown);
});

const bool button = RegisterComponent<Button>("Button", [](auto& t) {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
});

const bool outline = RegisterComponent<Outline>("Outline", [](auto& t) {
    t.Field("shown", &Outline::shown);
    t.Field("color", &Outline::color);
    t.Field("width", &Outline::width);
});
}  // namespace

}  // namespace tv
