/*
 * Accepts or rejects a slash-separated name as a whole, checking its length first and then each
 * part between slashes.
 */
#include "render/AssetNames.h"

#include <cctype>

namespace wv {

bool IsPlainAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != ' ') return false;
    // For "ui/button" start runs 0, 3, 10, and 10 > 9 ends the loop.
    start = end + 1;
  }
  return true;
}

}  // namespace wv
