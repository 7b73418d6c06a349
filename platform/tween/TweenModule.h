#pragma once
namespace wv {
// Registers the tweens' easing and loop choices.
void RegisterTweenTypes();
}  // namespace wv
