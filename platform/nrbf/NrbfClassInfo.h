#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nrbf/NrbfTypes.h"

namespace wv {

// The declared type of one member (or of an array's elements): the BinaryTypeEnum and its
// additional information. For Class, className and library name the class; for SystemClass
// only className is set (the class is in the runtime's core library).
struct NrbfMemberType {
  NrbfBinaryType binaryType = NrbfBinaryType::Object;
  NrbfPrimitiveType primitive = NrbfPrimitiveType::None;
  std::string className;
  std::string library;

  bool operator==(const NrbfMemberType&) const = default;
};

// A class as a stream describes it: its name, its library (none for system classes) and its
// members in stored order. Objects of the same class share one NrbfClassInfo.
struct NrbfClassInfo {
  std::string name;
  std::string library;
  bool system = false;
  std::vector<std::string> memberNames;
  std::vector<NrbfMemberType> memberTypes;
  // Set only on infos that live, unchanged, for the whole process (the typed bindings'
  // own): the writer then keeps their encoded metadata between streams.
  bool permanent = false;

  // Index of the member called name, or -1. Looks at hint first: callers that visit members
  // in stored order find each one at once.
  int findMember(std::string_view member, size_t hint = 0) const {
    if (hint < memberNames.size() && memberNames[hint] == member) return static_cast<int>(hint);
    for (size_t i = 0; i < memberNames.size(); ++i)
      if (memberNames[i] == member) return static_cast<int>(i);
    return -1;
  }

  bool operator==(const NrbfClassInfo& o) const {
    return name == o.name && library == o.library && system == o.system && memberNames == o.memberNames &&
           memberTypes == o.memberTypes;
  }
};

}  // namespace wv
