/*
 * Tracks one focused button for gamepad use. Focused(), Move() and Press() rebuild the candidate
 * list from the scene when called, so a button that was hidden or disabled since loses its focus
 * at the next call. Focus changes go through Set(), which keeps focused_ and the buttons'
 * `focused` flags in agreement.
 */
#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiTree.h"

namespace tv {

namespace {

constexpr Vec2 kScreen{UiScreen::kReferenceWidth, UiScreen::kReferenceHeight};

struct Candidate {
    Button* button = nullptr;
    Vec2 center{0.0f};
};

// The buttons of the topmost shown canvas that has a button able to take focus.
std::vector<Candidate> Candidates(const Scene& scene) {
    const std::vector<Canvas*> canvases = UiTree::CanvasesBottomToTop(scene);
    // Walks from the top canvas down; one without a usable button is passed over, so it does not
    // block those beneath.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        std::vector<Candidate> out;
        for (SceneObject* o : UiTree::ObjectsOf(**c)) {
            auto* button = o->GetComponent<Button>();
            auto* rect = o->GetComponent<RectTransform>();
            if (!button || !rect || !button->IsActive() || !button->interactable) continue;
            out.push_back({button, rect->ReferenceRect(kScreen).Center()});
        }
        if (!out.empty()) return out;
    }
    return {};
}

// The result points into `all` and lives only as long as that vector. A null button matches
// nothing.
const Candidate* Find(const std::vector<Candidate>& all, const Button* b) {
    for (const Candidate& c : all) {
        if (c.button == b) return &c;
    }
    return nullptr;
}

}  // namespace

void UiFocus::Set(Button* button) {
    if (Button* old = focused_.Get(); old && old != button) old->focused = false;
    focused_ = button;
    if (button) button->focused = true;
}

void UiFocus::Clear() { Set(nullptr); }

Button* UiFocus::Focused(const Scene& scene) {
    Button* b = focused_.Get();
    if (!b) return nullptr;
    if (!Find(Candidates(scene), b)) {
        Set(nullptr);
        return nullptr;
    }
    return b;
}

Button* UiFocus::Move(const Scene& scene, Vec2 direction) {
    const std::vector<Candidate> all = Candidates(scene);
    if (all.empty()) {
        Set(nullptr);
        return nullptr;
    }
    const Candidate* from = Find(all, focused_.Get());
    if (!from) {
        // Nothing focused yet: start at the top left, the way a page is read.
        const Candidate* first = &all.front();
        for (const Candidate& c : all) {
            // Lowest score wins; y points up, so height counts double. (100, 600) scores -1100 and
            // beats (50, 500) at -950.
            const float score = c.center.x - c.center.y * 2.0f;
            if (score < first->center.x - first->center.y * 2.0f) first = &c;
        }
        Set(first->button);
        return first->button;
    }
    // A zero vector cannot be normalized. Press() passes one just to give focus to a first button.
    if (glm::length(direction) < 1e-4f) return from->button;
    const Vec2 dir = glm::normalize(direction);
    const Candidate* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& c : all) {
        if (c.button == from->button) continue;
        const Vec2 d = c.center - from->center;
        const float along = glm::dot(d, dir);
        // Only what lies ahead, within about 60 degrees of the way pressed.
        if (along <= 1.0f) continue;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        if (across > along * 1.8f) continue;
        // Sideways distance costs double. Pressing right, a button 200 straight ahead scores 200
        // and beats one 100 ahead and 60 aside, at 220. Ties keep the earlier candidate.
        const float score = along + across * 2.0f;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    // With nothing ahead, focus stays where it was; it does not wrap around.
    if (best) Set(best->button);
    return focused_.Get();
}

ClickOutcome UiFocus::Press(const Scene& scene) {
    Button* b = Focused(scene);
    if (!b) {
        Move(scene, Vec2(0.0f));
        return ClickOutcome::NoButton;
    }
    return UiInput::ClickButton(b);
}

}  // namespace tv
