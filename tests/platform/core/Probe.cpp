/*
 * Holds the shared event list and registers the test components under the names that scene JSON
 * uses. Registration must come before a scene naming these types is loaded, and it runs again for
 * every fixture test, so repeating it has to work.
 */
#include "Probe.h"

namespace wv::test {

std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

void RegisterProbeTypes() {
  auto& r = TypeRegistry::Get();
  r.ComponentType<Probe>("Probe").field("label", &Probe::label).method("Ping", &Probe::Ping);
  r.ComponentType<Linker>("Linker")
      .field("other", &Linker::other)
      .field("where", &Linker::where)
      .field("probe", &Linker::probe)
      .field("many", &Linker::many)
      .field("speed", &Linker::speed)
      .field("count", &Linker::count)
      .field("flag", &Linker::flag)
      .field("text", &Linker::text)
      .field("offset", &Linker::offset)
      .field("tint", &Linker::tint);
  r.ComponentType<Idle>("Idle");
  // An empty text accepts the component; other text is the reason for refusal.
  r.ComponentType<Checked>("Checked").field("ready", &Checked::ready).validate([](const Checked& c) {
    return c.ready ? std::string() : std::string("is not ready");
  });
}

}  // namespace wv::test
