/*
 * Builds stored list class names as prefix, element type, comma and space, library, then "]]";
 * recognition tests the prefix alone, not the rest.
 */
#include "nrbf/NrbfNames.h"

namespace wv {

namespace {
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
}

std::string NrbfListClassName(std::string_view elementType, std::string_view elementLibrary) {
  std::string name(kListPrefix);
  name.append(elementType).append(", ").append(elementLibrary).append("]]");
  return name;
}

bool IsNrbfListClassName(std::string_view className) { return className.starts_with(kListPrefix); }

}  // namespace wv
