#include "nrbf/NrbfDocument.h"

namespace wv {

const NrbfClassInfo* NrbfDocument::addClass(NrbfClassInfo info)
{
    classes_.push_back(std::make_unique<NrbfClassInfo>(std::move(info)));
    return classes_.back().get();
}

uint32_t NrbfDocument::addObject(NrbfObject object)
{
    objects.push_back(std::move(object));
    return static_cast<uint32_t>(objects.size() - 1);
}

uint32_t NrbfDocument::addString(std::string text)
{
    NrbfObject o;
    o.kind = NrbfObjectKind::String;
    o.text = std::move(text);
    return addObject(std::move(o));
}

} // namespace wv
