#pragma once
namespace wv {
// Registers Animator, its pose data, and the easing and loop choices.
void RegisterTweenTypes();
}  // namespace wv
