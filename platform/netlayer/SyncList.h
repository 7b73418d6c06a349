#pragma once
// A replicated list owned by a NetworkBehaviour and bound under a fixed id.
// On the server each operation changes the list and travels to clients as a
// list-change message carrying the item in its NetCodec encoding; replacing
// the whole list marks the owner's change bit instead, so the next delta
// carries the whole list (a 16-bit count, then the items). A list keeps at
// most `maxItems`: inserting drops items off the end, adding drops them off
// the front, the same on every peer, so the trimming needs no messages.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "netlayer/NetCodec.h"
#include "netlayer/NetProtocol.h"

namespace wv {

class NetworkBehaviour;

class SyncListBase {
 public:
  virtual ~SyncListBase() = default;
  int32_t listId() const { return id_; }
  const std::string& name() const { return name_; }
  NetworkBehaviour* owner() const { return owner_; }
  size_t maxItems() const { return maxItems_; }
  virtual size_t size() const = 0;

  // Whole list: a 16-bit count, then the items.
  virtual void WriteAll(NetWriter& w) const = 0;
  // Decodes a whole list; false when the bytes do not fit. Apply with Commit.
  virtual bool ReadAll(NetReader& r) = 0;
  // Replaces the contents with what ReadAll decoded last.
  virtual void CommitRead() = 0;
  // One change as the server sent it; false (nothing changed) when it does not decode.
  virtual bool ApplyOp(NetReader& r) = 0;

  // Binds the list to its owner under its id (once, when the owner is created).
  // `bit` is the owner's change bit for whole-list replacement.
  void Bind(NetworkBehaviour* owner, int32_t id, std::string name, uint32_t bit);

 protected:
  explicit SyncListBase(size_t maxItems) : maxItems_(maxItems == 0 ? 4096 : maxItems) {}
  // Sends a change from the server (nothing elsewhere, or before the owner is spawned).
  void SendOp(NetListOp op, uint32_t index, const NetWriter* item);
  void MarkWhole();

  size_t maxItems_;

 private:
  NetworkBehaviour* owner_ = nullptr;
  int32_t id_ = 0;
  uint32_t bit_ = 0;
  std::string name_;
};

template <class T>
class SyncList : public SyncListBase {
 public:
  // What changed: the operation and the index it touched.
  using Callback = std::function<void(NetListOp op, size_t index)>;

  explicit SyncList(size_t maxItems = 0) : SyncListBase(maxItems) {}

  size_t size() const override { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](size_t i) const { return items_[i]; }
  const std::vector<T>& items() const { return items_; }
  typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T>::const_iterator end() const { return items_.end(); }

  void Add(const T& item) {
    insertAt(items_.size(), item, false);
    send(NetListOp::Add, 0, &item);
  }
  void Insert(size_t index, const T& item) {
    if (index > items_.size()) index = items_.size();
    insertAt(index, item, true);
    send(NetListOp::Insert, static_cast<uint32_t>(index), &item);
  }
  void RemoveAt(size_t index) {
    if (index >= items_.size()) return;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    changed(NetListOp::RemoveAt, index);
    send(NetListOp::RemoveAt, static_cast<uint32_t>(index), nullptr);
  }
  void Set(size_t index, const T& item) {
    if (index >= items_.size()) return;
    items_[index] = item;
    changed(NetListOp::Set, index);
    send(NetListOp::Set, static_cast<uint32_t>(index), &item);
  }
  void Clear() {
    items_.clear();
    changed(NetListOp::Clear, 0);
    send(NetListOp::Clear, 0, nullptr);
  }
  // Replaces the whole list; the next delta carries it.
  void Assign(std::vector<T> items) {
    if (items.size() > maxItems_) items.resize(maxItems_);
    items_ = std::move(items);
    MarkWhole();
  }

  void WriteAll(NetWriter& w) const override {
    w.WriteUInt16(static_cast<uint16_t>(items_.size()));
    for (const T& item : items_) NetCodec<T>::Write(w, item);
  }
  bool ReadAll(NetReader& r) override {
    uint16_t n = r.ReadCount(NetCodec<T>::kMinBytes);
    if (r.ok() && n > maxItems_) r.Fail(NetRefusal::BadValue);
    read_.clear();
    for (uint16_t i = 0; i < n && r.ok(); ++i) read_.push_back(NetCodec<T>::Read(r));
    return r.ok();
  }
  void CommitRead() override {
    items_ = std::move(read_);
    read_.clear();
  }
  bool ApplyOp(NetReader& r) override {
    auto op = static_cast<NetListOp>(r.ReadByte());
    uint32_t index = r.ReadPackedUInt32();
    T item{};
    bool hasItem = op == NetListOp::Add || op == NetListOp::Insert || op == NetListOp::Set;
    if (hasItem) item = NetCodec<T>::Read(r);
    if (!r.Finish()) return false;
    switch (op) {
      case NetListOp::Add: insertAt(items_.size(), item, false); return true;
      case NetListOp::Insert:
        if (index > items_.size()) return false;
        insertAt(index, item, true);
        return true;
      case NetListOp::RemoveAt:
        if (index >= items_.size()) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        changed(op, index);
        return true;
      case NetListOp::Set:
        if (index >= items_.size()) return false;
        items_[index] = item;
        changed(op, index);
        return true;
      case NetListOp::Clear:
        items_.clear();
        changed(op, 0);
        return true;
    }
    return false;
  }

  Callback onChanged;

 private:
  void insertAt(size_t index, const T& item, bool trimEnd) {
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    while (items_.size() > maxItems_) {
      if (trimEnd) items_.pop_back();
      else items_.erase(items_.begin());
    }
    changed(trimEnd ? NetListOp::Insert : NetListOp::Add, index);
  }
  void changed(NetListOp op, size_t index) {
    if (onChanged) onChanged(op, index);
  }
  void send(NetListOp op, uint32_t index, const T* item) {
    if (item) {
      NetWriter w;
      NetCodec<T>::Write(w, *item);
      SendOp(op, index, &w);
    } else {
      SendOp(op, index, nullptr);
    }
  }

  std::vector<T> items_;
  std::vector<T> read_;
};

}  // namespace wv
