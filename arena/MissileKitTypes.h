#pragma once
// Registration of the arena's missile pick-ups (the pack and its drops), and
// the level session's impact sound for the missiles of online matches.

namespace wv {

class TypeRegistry;

void RegisterMissileKitTypes(TypeRegistry& r);

}  // namespace wv
