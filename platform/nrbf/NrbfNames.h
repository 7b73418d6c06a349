#pragma once

#include <string>
#include <string_view>

namespace wv {

// The runtime's core library, which system classes (lists, Int32) belong to.
inline constexpr std::string_view kNrbfCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
inline constexpr std::string_view kNrbfInt32TypeName = "System.Int32";

// The stored class name of a generic list of elementType from elementLibrary.
std::string NrbfListClassName(std::string_view elementType, std::string_view elementLibrary);

// True for a stored generic list class name.
bool IsNrbfListClassName(std::string_view className);

}  // namespace wv
