#pragma once
// A scene file's RectLayout entry placing a widget at (x, y) with size (w, h),
// anchored and pivoted at its parent's (0, 0) corner.
#include <string>

namespace wv::bench {

inline std::string RectAt(float x, float y, float w, float h) {
  return R"({"$type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
         std::to_string(x) + "," + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + "," +
         std::to_string(h) + "]}";
}

}  // namespace wv::bench
