#pragma once
// A headless scene with UI built from scene data, and a probe component whose handlers count
// the clicks that reach them.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FreshProcessFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ObjectBuilder.h"
#include "platform/ui/Widgets.h"

namespace tvtest {

struct UiProbe : tv::Component {
    std::vector<int> hits;
    int pauses = 0;
    void HitButton(int arg) { hits.push_back(arg); }
    void PauseButton() { ++pauses; }
};

inline const bool uiProbeRegistered = tv::RegisterComponent<UiProbe>("UiProbe", [](auto& t) {
    t.Handler("HitButton", &UiProbe::HitButton);
    t.Handler("PauseButton", &UiProbe::PauseButton);
});

// A rectangle at `center` of the 1280x720 screen, `size` wide and high (bottom-left anchors).
inline tv::ComponentDesc Rect(tv::Vec2 center, tv::Vec2 size) {
    return {"RectTransform",
            {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"position", {center.x, center.y}}, {"size", {size.x, size.y}}}};
}

inline tv::ObjectDesc Named(std::string name) {
    tv::ObjectDesc o;
    o.name = std::move(name);
    return o;
}

// A canvas object with the given sort order.
inline tv::ObjectDesc CanvasDesc(std::string name, int sortOrder, bool shown = true) {
    tv::ObjectDesc o = Named(std::move(name));
    o.With({"Canvas", {{"sortOrder", sortOrder}, {"shown", shown}}});
    return o;
}

// A button that calls Probe's HitButton with `arg`.
inline tv::ObjectDesc ButtonDesc(std::string name, tv::Vec2 center, tv::Vec2 size, int arg, bool interactable = true) {
    tv::ObjectDesc o = Named(std::move(name));
    o.With(Rect(center, size));
    o.With({"Image", tv::Json::object()});
    o.With({"Button", {{"interactable", interactable}, {"onClick", {"Probe", "HitButton", arg}}}});
    return o;
}

// A HUD canvas with a strike button (Probe's HitButton with 1) and a pause button (Probe's
// PauseButton), and InputBindings whose "strike" (the captured click) and "pause" (Escape)
// actions press them; `bindingFields` adds fields to the bindings.
inline std::vector<tv::ObjectDesc> HudWithBindings(const tv::Json& bindingFields = tv::Json::object()) {
    tv::ObjectDesc hud = CanvasDesc("Hud", 0);
    hud.Child(ButtonDesc("Strike", {1150, 150}, {120, 120}, 1));
    tv::ObjectDesc pause = Named("Pause");
    pause.With(Rect({1240, 680}, {60, 60}));
    pause.With({"Button", {{"onClick", {"Probe", "PauseButton"}}}});
    hud.Child(pause);
    tv::Json fields = {{"actions", tv::Json::array({{{"name", "strike"}, {"input", "Click"}, {"button", "Hud/Strike"}},
                                                     {{"name", "pause"}, {"input", "Escape"}, {"button", "Hud/Pause"}}})}};
    fields.update(bindingFields);
    tv::ObjectDesc bindings = Named("Bindings");
    bindings.With({"InputBindings", fields});
    return {hud, bindings};
}

class UiFixture : public FreshProcessFixture {
protected:
    UiFixture() { engine.SetScene(std::make_unique<tv::Scene>("test")); }
    ~UiFixture() override { engine.SetScene(nullptr); }

    // Builds the roots after a "Probe" object; fails the test on a load error.
    void Build(std::vector<tv::ObjectDesc> roots) {
        tv::ObjectDesc probe = Named("Probe");
        probe.With({"UiProbe", tv::Json::object()});
        roots.insert(roots.begin(), probe);
        std::string error;
        ASSERT_TRUE(tv::ObjectBuilder::BuildRoots(scene(), roots, "test.json", error)) << error;
    }

    tv::Scene& scene() { return *engine.scene(); }
    UiProbe& probe() { return *scene().Find("Probe")->GetComponent<UiProbe>(); }
    template <class T>
    T& Get(const std::string& path) {
        tv::SceneObject* o = scene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->GetComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // A reference point (y up) as window pixels of a 1280x720 window (y down).
    static tv::Vec2 Px(tv::Vec2 reference) { return {reference.x, 720.0f - reference.y}; }

    tv::Engine engine;
    const tv::Vec2 window{1280.0f, 720.0f};
};

}  // namespace tvtest
