/*
 * Makes the tween enums known by name to the shared type registry, pairing each loop mode and
 * easing curve with a string spelled like its enumerator. It keeps no state of its own and only
 * passes the two tables on.
 */
#include "tween/TweenModule.h"

#include "core/TypeRegistry.h"
#include "tween/Tweens.h"

namespace wv {

void RegisterTweenTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  r.EnumType<LoopType>("LoopType", {{"None", LoopType::None}, {"Loop", LoopType::Loop}, {"PingPong", LoopType::PingPong}});
  // Nothing ties this table to the enum: an enumerator added to EaseType still compiles when it
  // has no entry here, so the two lists must be extended together. The strings are separate from
  // the identifiers, so renaming an enumerator leaves its registered name alone until the string
  // is edited too.
  r.EnumType<EaseType>("EaseType", {{"Linear", EaseType::Linear},
                                    {"EaseInQuad", EaseType::EaseInQuad},
                                    {"EaseOutQuad", EaseType::EaseOutQuad},
                                    {"EaseInOutQuad", EaseType::EaseInOutQuad},
                                    {"EaseInCubic", EaseType::EaseInCubic},
                                    {"EaseOutCubic", EaseType::EaseOutCubic},
                                    {"EaseInOutCubic", EaseType::EaseInOutCubic},
                                    {"EaseInSine", EaseType::EaseInSine},
                                    {"EaseOutSine", EaseType::EaseOutSine},
                                    {"EaseInOutSine", EaseType::EaseInOutSine},
                                    {"EaseInExpo", EaseType::EaseInExpo},
                                    {"EaseOutExpo", EaseType::EaseOutExpo},
                                    {"EaseInOutExpo", EaseType::EaseInOutExpo},
                                    {"EaseInBack", EaseType::EaseInBack},
                                    {"EaseOutBack", EaseType::EaseOutBack},
                                    {"EaseInOutBack", EaseType::EaseInOutBack},
                                    {"EaseOutElastic", EaseType::EaseOutElastic},
                                    {"EaseOutBounce", EaseType::EaseOutBounce}});
}

}  // namespace wv
