/*
 * Answers questions about a ContactLog's recorded entries, in the order they arrived, and supplies
 * the component types and content folder that the physics tests start from.
 */
#include "PhysicsFixture.h"

#include "core/TypeRegistry.h"

namespace wv::test {

std::vector<std::string> ContactLog::Texts() const {
  std::vector<std::string> out;
  for (auto& e : entries) out.push_back(e.text);
  return out;
}

std::vector<std::string> ContactLog::Collapsed() const {
  std::vector<std::string> out;
  for (auto& e : entries)
    if (out.empty() || out.back() != e.text) out.push_back(e.text);
  return out;
}

// The pointer leads into `entries`, so the next recorded callback may invalidate it.
const ContactLog::Entry* ContactLog::First(const std::string& text) const {
  for (auto& e : entries)
    if (e.text == text) return &e;
  return nullptr;
}

int ContactLog::Count(const std::string& text) const {
  int n = 0;
  for (auto& e : entries) n += e.text == text;
  return n;
}

void RegisterFixtureTypes() {
  TypeRegistry::Get().ComponentType<ContactLog>("ContactLog");
  TypeRegistry::Get().ComponentType<InheritedContactLog>("InheritedContactLog");
}

EngineOptions FixtureOptions() {
  EngineOptions o;
  // The path hangs off the source tree, so tests find their content from any working directory.
  o.contentDir = std::string(WV_SOURCE_DIR) + "/tests/platform/physics/content";
  return o;
}

}  // namespace wv::test
