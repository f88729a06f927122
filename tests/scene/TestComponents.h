#pragma once
// Small components with one field of every kind, registered under names of their own.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/HandlerBinding.h"

namespace scenetest {

enum class Kind { Axe = 0, PickAxe = 1, Sword = 2 };

struct Mark : tv::Component {};

// A record read from a list, the way catalogue entries are.
struct Entry {
    int id = 0;
    std::string title;
    static bool ReadJson(Entry& out, const tv::Json& v, tv::BuildContext& ctx);
};

struct Fields : tv::Component {
    int count = 0;
    float speed = 0.0f;
    bool on = false;
    std::string label;
    tv::Vec3 offset{0.0f};
    tv::Quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    tv::Color tint{0.0f};
    Kind kind = Kind::Axe;
    std::vector<int> counts;
    std::array<float, 2> pair{};
    std::vector<Entry> entries;
    tv::Ref<tv::SceneObject> target;
    tv::Ref<Fields> buddy;
    std::vector<tv::Ref<tv::SceneObject>> targets;
    std::shared_ptr<tv::Material> material;
    tv::TemplateRef<Mark> marked;
    std::shared_ptr<const tv::Template> anyTemplate;
    tv::HandlerBinding onClick;

    int presses = 0;
    int lastArgument = -1;
    void Press(int argument) {
        ++presses;
        lastArgument = argument;
    }
};

// Registers itself as the one instance on creation if none is alive, like the game's managers.
struct Manager : tv::Component {
    static tv::Ref<Manager> instance;
    bool registered = false;
    void OnCreate() override;
};

// Created after Manager, wherever it sits in the file.
struct Boss : tv::Component {
    bool sawManager = false;
    tv::Ref<tv::SceneObject> spawned;
    std::shared_ptr<const tv::Template> spawn;
    void OnCreate() override;
};

}  // namespace scenetest
