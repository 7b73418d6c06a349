#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace wv {

// Capacity of a runtime list after n appends to a new empty one: 0, then 4, doubling.
inline int32_t NrbfListCapacityAfterAdds(size_t n) {
  int64_t capacity = 0;
  while (capacity < static_cast<int64_t>(n)) capacity = capacity == 0 ? 4 : capacity * 2;
  return static_cast<int32_t>(capacity);
}

// A list with the runtime's generic-list bookkeeping that the save format stores: the
// capacity (the length of the stored backing array, spare slots included) and the mutation
// counter. They grow and count exactly as the runtime's list does, so a list built here by
// the same calls is stored with the same bytes. Elements are read-only through [] since a
// store bumps the counter: use Set.
template <typename T>
class NrbfList {
 public:
  NrbfList() = default;

  // An empty list with room for capacity elements.
  explicit NrbfList(int32_t capacity) : capacity_(capacity < 0 ? 0 : capacity) {}

  // A list as a stream stores it; throws std::invalid_argument unless
  // 0 <= items.size() <= capacity.
  static NrbfList Stored(std::vector<T> items, int32_t capacity, int32_t version) {
    if (capacity < 0 || items.size() > static_cast<size_t>(capacity))
      throw std::invalid_argument("list holds more items than its capacity");
    NrbfList list(capacity);
    list.items_ = std::move(items);
    list.version_ = version;
    return list;
  }

  void Add(T item) {
    if (items_.size() == static_cast<size_t>(capacity_)) capacity_ = capacity_ == 0 ? 4 : capacity_ * 2;
    items_.push_back(std::move(item));
    ++version_;
  }

  void Set(size_t index, T item) {
    items_.at(index) = std::move(item);
    ++version_;
  }

  void Clear() {
    items_.clear();
    ++version_;
  }

  const T& operator[](size_t index) const { return items_[index]; }
  const T& at(size_t index) const { return items_.at(index); }
  size_t size() const { return items_.size(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& items() const { return items_; }

  int32_t Capacity() const { return capacity_; }
  int32_t Version() const { return version_; }

 private:
  std::vector<T> items_;
  int32_t capacity_ = 0;
  int32_t version_ = 0;
};

}  // namespace wv
