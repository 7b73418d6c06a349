#pragma once

namespace wv {

// Registers the profile and session components and enumerations.
void RegisterProfileTypes();

}  // namespace wv
