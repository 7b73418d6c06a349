#pragma once
// A list of listeners for the room service's own events (the countdown's
// expiry, chat notices). Listeners run in the order they were added; one may
// remove itself or others while it runs.
#include <functional>
#include <utility>
#include <vector>

namespace wv {

template <class... Args>
class RoomSignal {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto copy = listeners_;
    for (auto& l : copy)
      if (contains(l.first)) l.second(args...);
  }

 private:
  bool contains(int id) const {
    for (auto& l : listeners_)
      if (l.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace wv
