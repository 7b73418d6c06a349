#pragma once
// Developer keys: P nearly freezes time, R restores it, S saves a screenshot
// at four times the window size in the data folder, named by the local time
// ("yyyy-MM-dd_HH-mm-ss.png"). Only the first of P, R, S pressed in a frame acts.
#include <ctime>
#include <string>

#include "core/Component.h"

namespace wv {

class ScreenShotTaker : public Component {
 public:
  void Update() override;
  // The file a screenshot taken at `when` goes to.
  static std::string ScreenshotPath(std::time_t when);
};

}  // namespace wv
