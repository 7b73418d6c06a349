#pragma once
// Registration of the stunt pieces (ramps, wind, refuel, nitro) and the
// course pieces (checkpoints, finish, cameras, switch zones, obstacles), part
// of the arena module's registration.

namespace wv {

class TypeRegistry;

void RegisterStuntTypes(TypeRegistry& r);
void RegisterCourseTypes(TypeRegistry& r);

}  // namespace wv
