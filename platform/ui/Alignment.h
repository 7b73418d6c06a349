#pragma once
// Nine-way placement of text in its rect and of rows in a list layout.
namespace wv {

enum class Alignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

// 0, 0.5 or 1 along each axis (x right, y down).
inline float AlignmentX(Alignment a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AlignmentY(Alignment a) { return static_cast<int>(a) / 3 * 0.5f; }

}  // namespace wv
