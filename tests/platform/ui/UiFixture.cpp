/*
 * Sets up the world the UI tests run in: the constructor registers the render, UI and probe types
 * by name and installs input, renderer and UI on the world's engine, so that Load can build
 * components from JSON and lay them out at once.
 */
#include "UiFixture.h"

#include "core/TypeRegistry.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "ui/Ui.h"
#include "ui/UiSystem.h"

namespace wv::test {

void UiProbe::Amount(float v) {
  char buf[32];
  // %g drops trailing zeros, so 10 is recorded as "Amount 10".
  std::snprintf(buf, sizeof buf, "%g", v);
  calls.push_back(std::string("Amount ") + buf);
}

const char* kProbeObject = R"({"name": "Probe", "components": [{"$type": "UiProbe"}]})";

UiTest::UiTest(int width, int height) {
  RegisterRenderTypes();
  RegisterUiTypes();
  TypeRegistry::Get()
      .ComponentType<UiProbe>("UiProbe")
      .method("Clicked", &UiProbe::Clicked)
      .method("Number", &UiProbe::Number)
      .method("Amount", &UiProbe::Amount)
      .method("Flag", &UiProbe::Flag)
      .method("Words", &UiProbe::Words)
      .method("Pick", &UiProbe::Pick)
      .method("Hide", &UiProbe::Hide);
  InstallInput(world.engine());
  RenderOptions ro;
  ro.width = width;
  ro.height = height;
  InstallRenderer(world.engine(), ro);
  InstallUi(world.engine());
}

void UiTest::Load(const std::string& json) {
  ASSERT_TRUE(world.Load(json));
  UiSystem::Get()->Layout();
}

std::string CanvasWith(const std::string& children, const std::string& canvasFields) {
  // The comma before canvasFields is added here, so callers pass them without one.
  return R"({"name": "Canvas", "components": [{"$type": "Canvas")" + (canvasFields.empty() ? "" : ", " + canvasFields) +
         R"(}], "children": [)" + children + "]}";
}

}  // namespace wv::test
