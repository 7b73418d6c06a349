/*
 * Connects the UI to the rest of the engine. RegisterUiTypes gives the UI's enums, structs and
 * components the string names under which the type registry knows them, which is also how event
 * bindings find component types and methods. InstallUi hands a UiSystem to the engine and, when
 * there is a renderer, hooks its Draw into the 2D overlays. The small service at the top undoes
 * that hook at shutdown.
 */
#include "core/Log.h"
#include "core/TypeRegistry.h"
#include "render/Renderer.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Dropdown.h"
#include "ui/HorizontalLayout.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectLayout.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/Toggle.h"
#include "ui/Ui.h"
#include "ui/UiSystem.h"
#include "ui/VerticalLayout.h"

namespace wv {
namespace {

// The overlay slot of the UI among the renderer's 2D passes.
constexpr int kUiOverlayOrder = 0;

// Removes the overlay when the engine shuts down.
class UiOverlay : public EngineService {
 public:
  // Keeps the id that AddOverlay returned, which is all that is needed to take the overlay out
  // again.
  explicit UiOverlay(int id) : id_(id) {}
  void OnShutdown() override {
    // The renderer is looked up again here instead of being stored, so a renderer that is already
    // gone is simply skipped.
    if (Renderer* r = Renderer::Get()) r->RemoveOverlay(id_);
  }

 private:
  int id_;
};

}  // namespace

// Must run before an event binding with a component name is called, since an unregistered name is
// logged as an error and the binding is not run. The strings are data names, independent of the
// C++ names: renaming one breaks the files that use it. Event bindings look only for methods with
// no or one argument.
void RegisterUiTypes() {
  auto& r = TypeRegistry::Get();
  // Each enum value is listed by hand, so a value added to the C++ enum has no name until it is
  // added here as well.
  r.EnumType<Alignment>("Alignment", {{"UpperLeft", Alignment::UpperLeft},
                                      {"UpperCenter", Alignment::UpperCenter},
                                      {"UpperRight", Alignment::UpperRight},
                                      {"MiddleLeft", Alignment::MiddleLeft},
                                      {"MiddleCenter", Alignment::MiddleCenter},
                                      {"MiddleRight", Alignment::MiddleRight},
                                      {"LowerLeft", Alignment::LowerLeft},
                                      {"LowerCenter", Alignment::LowerCenter},
                                      {"LowerRight", Alignment::LowerRight}});
  r.EnumType<CanvasRenderMode>("CanvasRenderMode", {{"ScreenOverlay", CanvasRenderMode::ScreenOverlay},
                                                    {"WorldSpace", CanvasRenderMode::WorldSpace}});
  r.EnumType<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                  {"Fit", CanvasScaleMode::Fit},
                                                  {"Fill", CanvasScaleMode::Fill},
                                                  {"MatchWidthOrHeight", CanvasScaleMode::MatchWidthOrHeight}});
  r.EnumType<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}});
  r.EnumType<HorizontalOverflow>("HorizontalOverflow",
                                 {{"Wrap", HorizontalOverflow::Wrap}, {"Overflow", HorizontalOverflow::Overflow}});
  r.EnumType<VerticalOverflow>("VerticalOverflow",
                               {{"Truncate", VerticalOverflow::Truncate}, {"Overflow", VerticalOverflow::Overflow}});
  r.EnumType<ImageType>("ImageType",
                        {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  r.EnumType<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                        {"Vertical", FillMethod::Vertical},
                                        {"Radial", FillMethod::Radial}});
  r.EnumType<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                  {"RightToLeft", SliderDirection::RightToLeft},
                                                  {"BottomToTop", SliderDirection::BottomToTop},
                                                  {"TopToBottom", SliderDirection::TopToBottom}});
  r.EnumType<InputContentType>("InputContentType", {{"Standard", InputContentType::Standard},
                                                    {"IntegerNumber", InputContentType::IntegerNumber},
                                                    {"DecimalNumber", InputContentType::DecimalNumber},
                                                    {"Alphanumeric", InputContentType::Alphanumeric},
                                                    {"Name", InputContentType::Name}});

  // These are the keys of one entry in an event's binding list. An empty component accepts any
  // component of the target that has the method, and a null arg leaves room for the event's own
  // value.
  r.StructType<EventBinding>("EventBinding")
      .field("target", &EventBinding::target)
      .field("component", &EventBinding::component)
      .field("method", &EventBinding::method)
      .field("arg", &EventBinding::arg);
  // A plain struct, registered so that it can be the type of ListLayout's padding field below.
  r.StructType<UiPadding>("UiPadding")
      .field("left", &UiPadding::left)
      .field("right", &UiPadding::right)
      .field("top", &UiPadding::top)
      .field("bottom", &UiPadding::bottom);
  r.StructType<DropdownOption>("DropdownOption").field("text", &DropdownOption::text).field("image", &DropdownOption::image);

  // Besides placing ordinary elements, sizeDelta and pivot give a world-space canvas its size in
  // canvas units and the point that sits at its world position. sizeDelta is also the size an
  // element asks for inside a list.
  r.ComponentType<RectLayout>("RectLayout")
      .field("anchorMin", &RectLayout::anchorMin)
      .field("anchorMax", &RectLayout::anchorMax)
      .field("pivot", &RectLayout::pivot)
      .field("anchoredPosition", &RectLayout::anchoredPosition)
      .field("sizeDelta", &RectLayout::sizeDelta)
      .method("Stretch", &RectLayout::Stretch);
  // Which fields matter depends on renderMode. The layout code reads worldScale for world-space
  // canvases and falls back to 0.01 when it is not above zero. sortOrder decides only among screen
  // overlays, as world canvases are ordered by distance.
  r.ComponentType<Canvas>("Canvas")
      .field("renderMode", &Canvas::renderMode)
      .field("worldScale", &Canvas::worldScale)
      .field("sortOrder", &Canvas::sortOrder)
      .field("scaleMode", &Canvas::scaleMode)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("match", &Canvas::match)
      .field("scaleFactor", &Canvas::scaleFactor);
  // Groups combine down the tree: an alpha of 0.5 inside another 0.5 draws at 0.25, and one group
  // that is not interactable turns off the widgets below it. With ignoreParentGroups the group's
  // own three values replace the inherited ones.
  r.ComponentType<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // With fitContent the list's length along its own direction comes from its children, and the
  // size set in RectLayout counts only across it.
  r.ComponentType<ListLayout>("ListLayout")
      .field("padding", &ListLayout::padding)
      .field("spacing", &ListLayout::spacing)
      .field("childAlignment", &ListLayout::childAlignment)
      .field("stretchChildren", &ListLayout::stretchChildren)
      .field("fitContent", &ListLayout::fitContent);
  // The two directions add no fields of their own; the base link gives them the fields of
  // ListLayout.
  r.ComponentType<VerticalLayout>("VerticalLayout").base<ListLayout>();
  r.ComponentType<HorizontalLayout>("HorizontalLayout").base<ListLayout>();

  // raycastTarget alone does not make a graphic hittable: the canvas groups above it must also let
  // raycasts through.
  r.ComponentType<Graphic>("Graphic").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  // The base link matters for lookups as well as for fields: a binding that names Graphic as its
  // component also accepts an Image or a Text.
  r.ComponentType<Image>("Image")
      .base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise);
  // Both the text field and the SetText method are registered: the field is for data, the method
  // is for events, which can only call methods.
  r.ComponentType<Text>("Text")
      .base<Graphic>()
      .field("text", &Text::text)
      .field("fontStyle", &Text::fontStyle)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("horizontalOverflow", &Text::horizontalOverflow)
      .field("verticalOverflow", &Text::verticalOverflow)
      .field("lineSpacing", &Text::lineSpacing)
      .field("richText", &Text::richText)
      .field("upperCase", &Text::upperCase)
      .field("bestFit", &Text::bestFit)
      .field("minSize", &Text::minSize)
      .field("maxSize", &Text::maxSize)
      .method("SetText", &Text::SetText);

  // Holds what the five widgets below share. A widget that is not interactable still takes the
  // hit, so a press on it does not fall through to what lies behind.
  r.ComponentType<Selectable>("Selectable")
      .field("interactable", &Selectable::interactable)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("highlightedColor", &Selectable::highlightedColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor);
  // An event field is stored as its list of bindings, so onClick in a file holds an array of
  // EventBinding entries.
  r.ComponentType<Button>("Button").base<Selectable>().field("onClick", &Button::onClick).method("Press", &Button::Press);
  r.ComponentType<Toggle>("Toggle")
      .base<Selectable>()
      .field("isOn", &Toggle::isOn)
      .field("graphic", &Toggle::graphic)
      .field("onValueChanged", &Toggle::onValueChanged)
      .method("SetIsOn", &Toggle::SetIsOn);
  // fillRect and handleRect refer to other elements, so the parts a slider moves are chosen in the
  // data and not looked up by name.
  r.ComponentType<Slider>("Slider")
      .base<Selectable>()
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("value", &Slider::value)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .field("onValueChanged", &Slider::onValueChanged)
      .method("SetValue", &Slider::SetValue);
  // value counts rows from the top of the options: when a press and its release land on the same
  // row, the UI system passes that row's index to SetValue.
  r.ComponentType<Dropdown>("Dropdown")
      .base<Selectable>()
      .field("options", &Dropdown::options)
      .field("value", &Dropdown::value)
      .field("captionText", &Dropdown::captionText)
      .field("captionImage", &Dropdown::captionImage)
      .field("onValueChanged", &Dropdown::onValueChanged)
      .field("itemHeight", &Dropdown::itemHeight)
      .field("maxListHeight", &Dropdown::maxListHeight)
      .field("fontSize", &Dropdown::fontSize)
      .field("listColor", &Dropdown::listColor)
      .field("itemTextColor", &Dropdown::itemTextColor)
      .field("highlightColor", &Dropdown::highlightColor)
      .field("selectedColor", &Dropdown::selectedColor)
      .method("SetValue", &Dropdown::SetValue)
      .method("Show", &Dropdown::Show)
      .method("Hide", &Dropdown::Hide);
  // The UI system draws the caret itself from textComponent and caretColor; a field without a
  // textComponent can hold the focus but shows no caret.
  r.ComponentType<InputField>("InputField")
      .base<Selectable>()
      .field("text", &InputField::text)
      .field("characterLimit", &InputField::characterLimit)
      .field("contentType", &InputField::contentType)
      .field("readOnly", &InputField::readOnly)
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .field("caretColor", &InputField::caretColor)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit)
      .method("SetText", &InputField::SetText)
      .method("Focus", &InputField::Focus)
      .method("EndEdit", &InputField::EndEdit);
}

// Call it after the renderer is installed, because the overlay is hooked up here and not later.
void InstallUi(Engine& engine) {
  auto system = std::make_unique<UiSystem>();
  // The plain pointer is taken before the move, which leaves system empty. From then on the engine
  // owns the object.
  UiSystem* ui = system.get();
  // Added before the renderer check, so that layout and hit tests also work in a run without a
  // window.
  engine.AddService(std::move(system));
  Renderer* r = Renderer::Get();
  if (!r) {
    Debug::LogWarning("UI: no renderer installed; canvases are laid out but not drawn");
    return;
  }
  // The callback holds a plain pointer to the UI system, so it must not be called once that system
  // is destroyed; removing the overlay at shutdown ends the calls.
  int id = r->AddOverlay([ui] { ui->Draw(); }, kUiOverlayOrder);
  engine.AddService(std::make_unique<UiOverlay>(id));
}

}  // namespace wv
