#pragma once
// An SDK event with any number of handlers, called in the order they were
// added. Handlers may add handlers or drop the object that raised the event.
#include <functional>
#include <utility>
#include <vector>

namespace wv {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
  void Clear() { handlers_.clear(); }
  size_t handlerCount() const { return handlers_.size(); }

  void Raise(Args... args) const {
    auto handlers = handlers_;  // a handler may change the list
    for (auto& h : handlers)
      if (h) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace wv
