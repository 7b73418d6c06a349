#pragma once
// Listeners that code adds to an event (a car's steps and collisions, the room
// service's countdown, a missile's impact), each under the id AddListener
// returns. Signal runs them in the order they were added; one may remove
// itself or others while it runs, and one removed so is not called. UI events
// keep their listeners in a ListenerList too, next to their scene bindings.
#include <functional>
#include <utility>
#include <vector>

namespace wv {

template <class... Args>
class ListenerList {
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

 protected:
  bool contains(int id) const {
    for (auto& l : listeners_)
      if (l.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Listener>> listeners_;

 private:
  int nextId_ = 1;
};

template <class... Args>
class Signal : public ListenerList<Args...> {
 public:
  void Invoke(Args... args) const {
    if (this->listeners_.empty()) return;
    auto copy = this->listeners_;  // a listener may change the list
    for (auto& l : copy)
      if (l.second && this->contains(l.first)) l.second(args...);
  }
};

}  // namespace wv
