#pragma once
// The UI widgets: images, texts, buttons and outlines, all drawn in their RectTransform.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/HandlerBinding.h"

namespace tv {

enum class TextAlign { Left, Center, Right };

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool shown = true;
    // Filled images show this fraction of their width, from the left.
    bool filled = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

class Text : public Component {
public:
    std::string text;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 28.0f;
    TextAlign alignment = TextAlign::Center;
    bool shown = true;
};

class Button : public Component {
public:
    bool interactable = true;
    HandlerBinding onClick;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledColor{0.5f, 0.5f, 0.5f, 0.6f};
    // Held down by the pointer right now.
    bool pressed = false;

    // Runs the binding when interactable; true when it ran.
    bool Click();
};

class Outline : public Component {
public:
    bool shown = false;
    Color color{1.0f, 0.9f, 0.3f, 1.0f};
    float width = 4.0f;
};

}  // namespace tv
