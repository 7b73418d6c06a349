#pragma once
// Registration of the enemy cars, their driving and the walking enemy (part
// of the arena module's registration).

namespace wv {

class TypeRegistry;

void RegisterEnemyCarTypes(TypeRegistry& r);

}  // namespace wv
