#pragma once
// A button binding from scene data: an object, a handler of one of its components, and an
// optional integer argument: ["HUD/GameCanvas", "PauseButton", 0].
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"

namespace tv {

struct HandlerBinding {
    Ref<Component> component;
    std::string handler;
    std::optional<int> argument;

    // Calls the handler; false when the component is gone or the binding is empty.
    bool Invoke() const { return InvokeWith(argument); }
    // The same with another argument for this one call (the authored one stays as it is).
    bool InvokeWith(std::optional<int> callArgument) const;
    bool IsSet() const { return component.IsSet(); }
    static bool ReadJson(HandlerBinding& out, const Json& v, BuildContext& ctx);
};

}  // namespace tv
