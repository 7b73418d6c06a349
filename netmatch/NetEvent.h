#pragma once
// A multicast event of the engine-networked session: subscribers add a
// handler under a key (usually themselves) and remove it by that key. Raising
// calls a copy of the list, so handlers may subscribe, unsubscribe or destroy
// their owner while it runs. Main thread only.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace wv {

template <class... Args>
class NetEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(const void* key, Handler handler) { handlers_.emplace_back(key, std::move(handler)); }
  void Unsubscribe(const void* key) {
    std::erase_if(handlers_, [key](const auto& h) { return h.first == key; });
  }
  bool IsSubscribed(const void* key) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [key](const auto& h) { return h.first == key; });
  }
  size_t size() const { return handlers_.size(); }
  void Raise(Args... args) const {
    auto copy = handlers_;
    for (auto& h : copy) {
      // Skip handlers removed by an earlier one in this round.
      if (!IsSubscribed(h.first)) continue;
      h.second(args...);
    }
  }

 private:
  std::vector<std::pair<const void*, Handler>> handlers_;
};

}  // namespace wv
