#pragma once

#include "nrbf/NrbfClassInfo.h"
#include "nrbf/NrbfValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wv {

enum class NrbfObjectKind : uint8_t {
    Pending,        // referenced, its record not yet read (only while reading)
    String,         // text
    Class,          // classInfo + values (members in stored order)
    Array,          // single-dimension array: elementType + values
    PrimitiveArray, // array of one primitive type: elementType.primitive + values
};

struct NrbfObject {
    NrbfObjectKind kind = NrbfObjectKind::Pending;
    std::string text;
    const NrbfClassInfo* classInfo = nullptr;
    NrbfMemberType elementType;
    std::vector<NrbfValue> values;
};

// The object graph of one stream: every object once, references by index, so shared strings
// and objects stay shared and forward references are already resolved.
class NrbfDocument {
public:
    NrbfDocument() = default;
    NrbfDocument(NrbfDocument&&) = default;
    NrbfDocument& operator=(NrbfDocument&&) = default;
    NrbfDocument(const NrbfDocument&) = delete;
    NrbfDocument& operator=(const NrbfDocument&) = delete;

    uint32_t root = 0;
    std::vector<NrbfObject> objects;

    const NrbfObject& at(uint32_t index) const { return objects.at(index); }
    const NrbfObject& rootObject() const { return objects.at(root); }

    // Keeps info for the document's lifetime; objects point at the returned copy.
    const NrbfClassInfo* addClass(NrbfClassInfo info);

    uint32_t addObject(NrbfObject object);
    uint32_t addString(std::string text);

private:
    std::vector<std::unique_ptr<NrbfClassInfo>> classes_;
};

} // namespace wv
