#pragma once
// Weighted random selection and shuffling over any indexable list.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "math/Random.h"

namespace wv {

// A bad argument, with the name of the argument at fault.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message), paramName(std::move(paramName)) {}
  std::string paramName;
};

// An operation that the object's state does not allow.
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace IListExtensions {

// The index chosen by the draw `r` (0 .. weightSum - 1): the first element
// whose weight exceeds what is left of r after the weights before it.
template <class List, class WeightFn>
int WeightedSelectionIndexForDraw(const List& elements, int r, WeightFn&& getElementWeight) {
  if (elements.size() == 0) throw InvalidOperationError("Cannot perform selection on an empty collection");
  for (size_t i = 0; i < elements.size(); ++i) {
    int w = getElementWeight(elements[i]);
    if (r < w) return static_cast<int>(i);
    r -= w;
  }
  throw ArgumentError("Weighted selection exceeded indexable range. Is your weightSum correct?", "weightSum");
}

// A random index, each element chosen with probability weight / weightSum;
// `weightSum` must be the sum of all weights.
template <class List, class WeightFn>
int WeightedSelectionIndex(const List& elements, int weightSum, WeightFn&& getElementWeight) {
  if (weightSum <= 0) throw ArgumentError("WeightSum should be a positive value", "weightSum");
  int r = Random::Range(0, weightSum);
  return WeightedSelectionIndexForDraw(elements, r, getElementWeight);
}

template <class List, class WeightFn>
const auto& WeightedSelection(const List& elements, int weightSum, WeightFn&& getElementWeight) {
  return elements[static_cast<size_t>(WeightedSelectionIndex(elements, weightSum, getElementWeight))];
}

// A new array with the list's elements in random order (inside-out
// Fisher-Yates); the list itself is unchanged.
template <class List>
auto Shuffle(const List& list) {
  using T = std::decay_t<decltype(list[0])>;
  size_t n = list.size();
  std::vector<T> out(n);
  for (size_t index = 0; index < n; ++index) {
    size_t j = static_cast<size_t>(Random::Range(0, static_cast<int>(index) + 1));
    if (j != index) out[index] = out[j];
    out[j] = list[index];
  }
  return out;
}

}  // namespace IListExtensions
}  // namespace wv
