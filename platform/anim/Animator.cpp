#include "platform/anim/Animator.h"

#include "platform/scene/ComponentRegistry.h"

namespace tv {
namespace {
const bool registered = RegisterComponent<Animator>("Animator");
}  // namespace
}  // namespace tv
