#include "render/Renderer.h"

#include <algorithm>

#include "core/Component.h"
#include "core/Log.h"
#include "render/NullBackend.h"
#include "render/RenderBackend.h"

namespace wv {
namespace {
Renderer* g_renderer = nullptr;
}

Renderer::Renderer(const RenderOptions& options, std::unique_ptr<RenderBackend> backend)
    : options_(options), backend_(std::move(backend)) {
  g_renderer = this;
}

Renderer::~Renderer() {
  if (g_renderer == this) g_renderer = nullptr;
}

Renderer* Renderer::Get() { return g_renderer; }

int Renderer::AddOverlay(std::function<void()> draw, int order) {
  int id = nextOverlayId_++;
  overlays_.push_back(Overlay{id, order, overlaySeq_++, std::move(draw)});
  std::stable_sort(overlays_.begin(), overlays_.end(),
                   [](const Overlay& a, const Overlay& b) { return a.order < b.order || (a.order == b.order && a.seq < b.seq); });
  return id;
}

void Renderer::RemoveOverlay(int id) {
  // Overlays may remove themselves while drawing: clear the slot, compact later.
  for (auto& o : overlays_)
    if (o.id == id) o.draw = nullptr;
}

Vector2 Renderer::windowSize() const { return backend_->drawableSize(); }
bool Renderer::headless() const { return !backend_->canDraw(); }
bool Renderer::fullscreen() const { return backend_->fullscreen(); }
void Renderer::SetFullscreen(bool on) { backend_->SetFullscreen(on); }

void Renderer::RequestRebuild(Component* owner, std::function<void()> rebuild) {
  if (!owner || !rebuild) return;
  ObjectId id = owner->objectId();
  for (auto& r : rebuilds_)
    if (r.owner == id) {
      r.fn = std::move(rebuild);
      return;
    }
  rebuilds_.push_back(Rebuild{id, std::move(rebuild)});
}

void Renderer::OnEndOfFrame() {
  auto pending = std::move(rebuilds_);
  rebuilds_.clear();
  for (auto& r : pending)
    if (Object::Resolve(r.owner)) r.fn();
}

void Renderer::drawOverlays() {
  Vector2 size = windowSize();
  Draw2D::BeginFrame(size);
  // Index loop: an overlay may add another while drawing.
  for (size_t i = 0; i < overlays_.size(); ++i) {
    auto draw = overlays_[i].draw;
    if (draw) draw();
  }
  Draw2D::SetClip({});
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const Overlay& o) { return !o.draw; }),
                  overlays_.end());
  stats_.overlayCommands = static_cast<int>(Draw2D::commands().size());
  backend_->DrawOverlay(Draw2D::commands(), size);
}

void Renderer::RenderFrame() {
  FrameRequest req;
  backend_->BeginFrame(req);
  stats_.cameras = 0;
  stats_.meshesDrawn = 0;
  stats_.particlesDrawn = 0;
  drawOverlays();
  std::string err;
  if (!backend_->EndFrame(nullptr, nullptr, nullptr, &err)) Debug::LogError("Renderer: " + err);
  ++stats_.frame;
}

void Renderer::OnRender() { RenderFrame(); }

void Renderer::OnSceneUnloaded(Scene&) {}

void Renderer::OnShutdown() { overlays_.clear(); }

bool Renderer::CaptureFrame(int, int&, int&, std::vector<uint8_t>&, std::string* error) {
  if (error) *error = "no window to take a screenshot of (headless)";
  return false;
}

bool Renderer::SaveScreenshot(const std::string&, int, std::string* error) {
  if (error) *error = "no window to take a screenshot of (headless)";
  return false;
}

void InstallRenderer(Engine& engine, const RenderOptions& options) {
  auto backend = std::make_unique<NullBackend>(Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
  engine.AddService(std::make_unique<Renderer>(options, std::move(backend)));
}

void RegisterRenderTypes() { RegisterPictureLoaders(); }

}  // namespace wv
