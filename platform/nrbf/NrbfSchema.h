#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "nrbf/NrbfClassInfo.h"

namespace wv {

// The classes a program knows by name, to build documents from outside text (JSON). The
// infos must outlive the schema; the typed bindings keep theirs for the whole process.
class NrbfSchema {
 public:
  void add(const NrbfClassInfo& info) { classes_.emplace(info.name, &info); }

  const NrbfClassInfo* find(std::string_view name) const {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : it->second;
  }

 private:
  std::unordered_map<std::string, const NrbfClassInfo*> classes_;
};

}  // namespace wv
