#pragma once
// The vehicle package's entry point for the executables.

namespace wv {

// Registers the package's component types, data structs and enumerations.
void RegisterVehicleTypes();

}  // namespace wv
