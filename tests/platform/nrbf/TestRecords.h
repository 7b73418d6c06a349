/*
 * Defines small record types and the NrbfRecord specialisations that give their class name,
 * library and fields. The binding walks a record through Fields, so the tests convert between C++
 * values and documents without code for each type.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "nrbf/NrbfBinding.h"

namespace wv::testing {

inline constexpr std::string_view kTestLibrary = "Gadgets, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";

struct Part {
  int32_t Size = 0;
  // No value means null in the stream, which differs from an empty string.
  std::optional<std::string> Label;
};

// Its initial values differ from zero, so a test can tell "missing reads as zero" from
// "missing keeps the constructor's value".
struct Gadget {
  int32_t A = 7;
  float B = 2;
  bool C = true;
  std::optional<std::string> D = "x";
  std::optional<NrbfList<std::shared_ptr<Part>>> Parts;
  std::optional<NrbfList<int32_t>> Numbers;
  std::optional<NrbfList<std::shared_ptr<Part>>> Spares;
};

// A record that can reach itself through its list.
struct Node {
  int32_t Value = 0;
  // Elements are shared pointers, so one node can appear in several lists and even in its own.
  std::optional<NrbfList<std::shared_ptr<Node>>> Next;
};

}  // namespace wv::testing

namespace wv {

template <>
struct NrbfRecord<testing::Node> {
  static constexpr std::string_view className = "Node";
  static constexpr std::string_view library = testing::kTestLibrary;
  // Self is a template parameter so that one function can serve both const and mutable records.
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("Value", r.Value);
    v("Next", r.Next);
  }
};

template <>
struct NrbfRecord<testing::Part> {
  static constexpr std::string_view className = "Part";
  static constexpr std::string_view library = testing::kTestLibrary;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    v("Size", r.Size);
    v("Label", r.Label);
  }
};

template <>
struct NrbfRecord<testing::Gadget> {
  static constexpr std::string_view className = "Gadget";
  static constexpr std::string_view library = testing::kTestLibrary;
  template <class Self, class Visit>
  static void Fields(Self& r, Visit&& v) {
    // The visiting order fixes the slot numbers that tests use directly: A is 0, Parts 4 and
    // Spares 6. Moving a line breaks them.
    v("A", r.A);
    v("B", r.B);
    v("C", r.C);
    v("D", r.D);
    v("Parts", r.Parts);
    v("Numbers", r.Numbers);
    v("Spares", r.Spares);
  }
};

}  // namespace wv
