#pragma once
// Asset names come from scene files and downloaded data; only plain relative
// paths ("ui/button", "arena/bowl") may turn into file paths.
#include <string>

namespace wv {

bool IsPlainAssetName(const std::string& name);

}  // namespace wv
