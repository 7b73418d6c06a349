/*
 * Draws frames: for each enabled camera it gathers what is in view into sorted lists and submits
 * them to a backend, then reports visibility to the drawables and runs the 2D overlays. Ordinary
 * frames and captures share renderFrame and differ in the request and in whether pixels come back.
 * The seen marks on the drawables are cleared before the first camera and read after the last, so
 * being seen by one camera is enough. Mesh rebuilds wait in a list until the end of the frame.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "core/Component.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/SceneObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "input/Input.h"
#include "render/Camera.h"
#include "render/Drawable.h"
#include "render/Frustum.h"
#include "render/GlBackend.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/NullBackend.h"
#include "render/ParticleSystem.h"
#include "render/GraphicsQuality.h"
#include "render/RenderBackend.h"
#include "render/ShadowFit.h"

namespace wv {
namespace {

Renderer* g_renderer = nullptr;
constexpr int kMaxSuperSize = 8;

ClearMode ToClearMode(CameraClear f) {
  switch (f) {
    case CameraClear::Sky: return ClearMode::Sky;
    case CameraClear::Color: return ClearMode::SolidColor;
    case CameraClear::Depth: return ClearMode::DepthOnly;
    case CameraClear::Nothing: return ClearMode::Nothing;
  }
  return ClearMode::Sky;
}

// The brightest enabled directional light of the loaded scenes.
LightDesc FindSun() {
  LightDesc best;
  float bestPower = -1;
  for (Light* l : Light::Active()) {
    if (l->type != LightType::Directional) continue;
    // Intensity 2 with colour (1, 0.5, 0.5) gives 4 and beats a white light of intensity 1, which
    // gives 3. Equal power keeps the light found first, and since the best starts at -1 a light of
    // zero power can still be chosen. With no directional light the default LightDesc is returned.
    float power = l->intensity * (l->color.r + l->color.g + l->color.b);
    if (power <= bestPower) continue;
    bestPower = power;
    best.enabled = true;
    best.direction = l->transform()->forward().normalized();
    best.color = l->color;
    best.intensity = l->intensity;
    best.shadows = l->shadows != LightShadows::None;
  }
  return best;
}

// Distance from `p` to the nearest point of box `b`.
float DistanceToBounds(Vector3 p, const Bounds& b) {
  // On each axis at most one difference is positive, and inside the box's span neither is. For a
  // span of 2..5, p at 1 gives max(0, 1, -4) = 1, while p at 3 gives max(0, -1, -2) = 0.
  Vector3 d = Vector3::Max(Vector3::zero(), Vector3::Max(b.min() - p, p - b.max()));
  return d.magnitude();
}

// Appends four vertices per particle to the batch. `right` and `up` are the camera's axes, so an
// unstretched quad faces the view; r and u are half its sides as vectors from the centre.
void AppendBillboards(const ParticleSystem& ps, Vector3 eye, Vector3 right, Vector3 up, ParticleBatch& batch) {
  // Written in place: rain makes thousands of quads a frame.
  size_t at = batch.vertices.size();
  batch.vertices.resize(at + ps.particles().size() * 4);
  // Taken after the resize, which may move the storage; nothing may grow the vector while v is in
  // use.
  ParticleVertex* v = batch.vertices.data() + at;
  for (const Particle& p : ps.particles()) {
    float h = ps.SizeAt(p) * 0.5f;
    Color32 c(ps.ColorAt(p.age / p.lifetime) * p.tint);
    Vector3 r = right * h, u = up * h;
    if (ps.stretch > 0) {
      // Drawn out along its motion on screen: the long side along the velocity,
      // the short side across it, facing the camera.
      Vector3 along = p.velocity * ps.stretch;
      Vector3 toEye = eye - p.position;
      Vector3 across = Vector3::Cross(along, toEye);
      // `across` vanishes when the particle moves straight towards or away from the eye, and
      // `along` when it stands still. Normalizing either would give no usable direction, so the
      // plain quad is kept.
      if (along.sqrMagnitude() > 1e-8f && across.sqrMagnitude() > 1e-8f) {
        // The size is added to the streak at both ends: speed 10, stretch 0.1 and size 0.2 give a
        // half length of 0.5 + 0.1 = 0.6, so the quad is 1.2 long and 0.2 wide.
        u = along * 0.5f + along.normalized() * h;
        r = across.normalized() * h;
      }
    } else if (p.angle != 0) {
      float a = p.angle * Mathf::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
      // Both new axes need the old r and u, so neither is overwritten until both are worked out.
      // At 90 degrees r becomes u and u becomes -r.
      Vector3 r2 = r * cs + u * sn, u2 = u * cs - r * sn;
      r = r2;
      u = u2;
    }
    // The corners run round the quad starting at -r - u. The second texture coordinate is 1 on the
    // -u edge and 0 on the +u edge.
    v[0] = {p.position - r - u, {0, 1}, c};
    v[1] = {p.position + r - u, {1, 1}, c};
    v[2] = {p.position + r + u, {1, 0}, c};
    v[3] = {p.position - r + u, {0, 0}, c};
    v += 4;
  }
}

}  // namespace

Renderer::Renderer(const RenderOptions& options, std::unique_ptr<RenderBackend> backend)
    : options_(options), backend_(std::move(backend)) {
  g_renderer = this;
}

Renderer::~Renderer() {
  // A renderer built later may have taken the pointer over; destroying the older one must not
  // clear it.
  if (g_renderer == this) g_renderer = nullptr;
}

Renderer* Renderer::Get() { return g_renderer; }

int Renderer::AddOverlay(std::function<void()> draw, int order) {
  int id = nextOverlayId_++;
  overlays_.push_back(Overlay{id, order, overlaySeq_++, std::move(draw)});
  // Sorted on insertion, so drawOverlays can simply walk the list.
  std::stable_sort(overlays_.begin(), overlays_.end(), [](const Overlay& a, const Overlay& b) {
    return a.order < b.order || (a.order == b.order && a.seq < b.seq);
  });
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

// Keeps one entry per owner, and a repeated request replaces the function, so the latest one runs.
// The owner is stored as an id, which lets OnEndOfFrame find out whether it still exists. A null
// owner or an empty function is ignored.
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
  // The list is taken out before anything runs. A rebuild that requests another then adds to the
  // fresh list, to be run at the next end of frame, and does not disturb the loop.
  auto pending = std::move(rebuilds_);
  rebuilds_.clear();
  for (auto& r : pending)
    if (Object::Resolve(r.owner)) r.fn();
}

void Renderer::OnSceneLoaded(Scene& scene) {
  std::string err;
  if (!ReadSceneLook(scene.settings(), look_, err)) {
    // A bad look never stops the scene: it draws with the default one.
    Debug::LogError("Scene \"" + scene.name() + "\" settings: " + err);
    // The failed read may have filled some fields before it met the bad key, so the whole look is
    // reset.
    look_ = SceneLook();
  }
}

// Fills `view` for one camera in three steps: copy the camera and scene look, cull and sort the
// drawables, then fit the sun's shadow. It also refreshes the camera's visible list, marks
// drawables as seen and adds to stats_, which renderFrame must have reset.
void Renderer::buildView(Camera* cam, ViewData& view, const LightDesc& light) {
  Transform* ct = cam->transform();
  view.cameraName = cam->gameObject()->name();
  view.view = cam->worldToCameraMatrix();
  view.projection = cam->projectionMatrix();
  view.eye = ct->position();
  view.nearPlane = cam->nearPlane;
  view.farPlane = cam->farPlane;
  view.vx = cam->rect.x;
  view.vy = cam->rect.y;
  view.vw = cam->rect.z;
  view.vh = cam->rect.w;
  view.clear = ToClearMode(cam->clear);
  view.background = cam->backgroundColor;
  view.sky = look_.sky;
  view.fog = look_.fog;
  view.light = light;
  view.light.shadows = light.shadows && GraphicsQuality::shadows();
  view.ambient = look_.ambient;
  view.ambientGround = look_.ambientGround;
  view.exposure = look_.exposure;
  view.time = Time::time();

  Frustum frustum(view.projection * view.view);
  Vector3 forward = ct->forward(), right = ct->right(), up = ct->up();
  cam->visible_.clear();
  for (Drawable* d : Drawable::all()) {
    SceneObject* obj = d->gameObject();
    int layer = obj->layer();
    // The range test has to come first: shifting a 32-bit value by 32 or more is undefined, and
    // the layer also indexes layerDrawDistances below. With mask 8, layer 3 passes because 8 >> 3
    // is 1, while layer 2 gives an even 2 and is skipped.
    if (layer < 0 || layer > 31 || !((static_cast<uint32_t>(cam->layerMask) >> layer) & 1u)) continue;
    Bounds b;
    if (!d->worldBounds(b) || !frustum.Intersects(b)) continue;
    float limit = cam->layerDrawDistances[layer];
    // A limit of 0 or less means no limit. Measuring to the nearest point of the box keeps a large
    // object whose near side is in range even when its centre is not.
    if (limit > 0 && DistanceToBounds(view.eye, b) > limit) continue;
    cam->visible_.emplace_back(d);
    d->seenThisFrame_ = true;
    float depth = Vector3::Dot(b.center - view.eye, forward);
    if (auto* mr = dynamic_cast<MeshRenderer*>(d)) {
      // The mesh is chosen by straight-line distance, which does not change when the camera turns
      // on the spot. `depth`, measured along the view direction, does change and serves for
      // sorting.
      Mesh* mesh = mr->meshAt((b.center - view.eye).magnitude());
      const Material* mat = mr->drawMaterial();
      DrawItem item{mesh, mat, mr->transform()->localToWorldMatrix(), depth, mr->castShadows};
      (mat->transparent() ? view.transparent : view.opaque).push_back(item);
    } else if (auto* ps = dynamic_cast<ParticleSystem*>(d)) {
      ParticleBatch batch;
      batch.material = ps->material ? ps->material.get() : nullptr;
      batch.depth = depth;
      AppendBillboards(*ps, view.eye, right, up, batch);
      stats_.particlesDrawn += ps->particleCount();
      view.particles.push_back(std::move(batch));
    }
  }
  // Opaque meshes go near to far, so nearer surfaces can hide later ones in the depth test before
  // they are shaded.
  std::stable_sort(view.opaque.begin(), view.opaque.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
  // Blending needs what lies behind to be drawn first, so these go far to near. Only at exactly
  // equal depth does the lower renderQueue come first.
  std::stable_sort(view.transparent.begin(), view.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth > b.depth || (a.depth == b.depth && a.material->renderQueue < b.material->renderQueue);
  });
  std::stable_sort(view.particles.begin(), view.particles.end(),
                   [](const ParticleBatch& a, const ParticleBatch& b) { return a.depth > b.depth; });
  // Added rather than assigned, because each camera contributes its own draws to the frame's
  // total.
  stats_.meshesDrawn += static_cast<int>(view.opaque.size() + view.transparent.size());

  if (view.light.shadows && GraphicsQuality::current().shadowDistance > 0) {
    ShadowFitInput fit;
    fit.eye = view.eye;
    fit.forward = forward;
    fit.fieldOfView = cam->fieldOfView;
    fit.aspect = cam->aspect();
    fit.nearPlane = cam->nearPlane;
    // The shortest limit wins: a quality distance of 80, a far plane of 500 and a scene value of
    // 24 give 24. A scene value of 0 leaves it at 80.
    fit.distance = std::min(GraphicsQuality::current().shadowDistance, cam->farPlane);
    if (look_.shadowDistance > 0) fit.distance = std::min(fit.distance, look_.shadowDistance);
    fit.lightDir = view.light.direction;
    fit.resolution = GraphicsQuality::current().shadowResolution;
    ShadowFit box = FitSunShadow(fit);
    view.lightViewProj = box.viewProj;
    view.shadowTexel = box.texel;
    view.shadowCentre = box.centre;
    view.shadowRadius = box.radius;
    view.shadows = true;
  } else {
    // Also reached when the light wants shadows but the quality level's distance is 0. The flag is
    // cleared so that the light does not claim a shadow box that was not fitted.
    view.light.shadows = false;
  }
}

void Renderer::drawOverlays() {
  Vector2 size = windowSize();
  Draw2D::BeginFrame(size);
  // Index loop: an overlay may add another while drawing.
  for (size_t i = 0; i < overlays_.size(); ++i) {
    // Copied before the call: adding an overlay may reallocate the vector, and an overlay removing
    // itself empties the slot whose function is still running.
    auto draw = overlays_[i].draw;
    if (draw) draw();
  }
  Draw2D::SetClip({});
  // Slots emptied by RemoveOverlay are dropped here, after the loop, when no overlay is running
  // and shifting the entries cannot upset the index.
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [](const Overlay& o) { return !o.draw; }),
                  overlays_.end());
  stats_.overlayCommands = static_cast<int>(Draw2D::commands().size());
  backend_->DrawOverlay(Draw2D::commands(), size);
}

// The backend calls keep a fixed order: BeginFrame, one SubmitView per camera, DrawOverlay,
// EndFrame. The pixel outputs are null for an ordinary frame, and the result is EndFrame's.
bool Renderer::renderFrame(const FrameRequest& request, std::vector<uint8_t>* pixels, int* width, int* height,
                           std::string* error) {
  backend_->BeginFrame(request);
  stats_.cameras = 0;
  stats_.meshesDrawn = 0;
  stats_.particlesDrawn = 0;
  for (Drawable* d : Drawable::all()) d->seenThisFrame_ = false;

  LightDesc sun = FindSun();
  for (Camera* cam : Camera::enabledCameras()) {
    ViewData view;
    buildView(cam, view, sun);
    backend_->SubmitView(std::move(view));
    ++stats_.cameras;
  }
  // Visibility changes after every camera had its look; callbacks may enable
  // or destroy drawables, so work from handles.
  std::vector<Ref<Drawable>> all(Drawable::all().begin(), Drawable::all().end());
  for (auto& r : all)
    if (Drawable* d = r.get()) d->setVisible(d->seenThisFrame_);

  drawOverlays();
  bool ok = backend_->EndFrame(pixels, width, height, error);
  ++stats_.frame;
  return ok;
}

FrameRequest Renderer::qualityRequest() const {
  FrameRequest req;
  req.resolutionScale = GraphicsQuality::resolutionScale();
  // A light scene (the garage) may ask for smoother edges than the level gives.
  req.msaaSamples = std::max(GraphicsQuality::antiAliasing(), look_.antiAliasing);
  req.shadows = GraphicsQuality::shadows();
  req.shadowResolution = GraphicsQuality::current().shadowResolution;
  req.shadowFilter = GraphicsQuality::current().shadowFilter;
  req.trilinear = GraphicsQuality::current().trilinear;
  return req;
}

void Renderer::RenderFrame() {
  FrameRequest req = qualityRequest();
  std::string err;
  if (!renderFrame(req, nullptr, nullptr, nullptr, &err)) Debug::LogError("Renderer: " + err);
}

void Renderer::OnRender() {
  // The window's own full-screen key.
  if (Input::GetKeyDown(KeyCode::F11)) SetFullscreen(!fullscreen());
  RenderFrame();
}

// Releases the overlay functions, and whatever they captured, at shutdown instead of waiting for
// the destructor.
void Renderer::OnShutdown() { overlays_.clear(); }

bool Renderer::CaptureFrame(int superSize, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error) {
  if (!backend_->canDraw()) {
    if (error) *error = "no window to take a screenshot of (headless)";
    return false;
  }
  FrameRequest req = qualityRequest();
  // Out-of-range factors are pulled in rather than refused: 0 becomes 1 and 20 becomes 8. The size
  // check below uses the clamped value.
  req.superSize = std::clamp(superSize, 1, kMaxSuperSize);
  Vector2 window = backend_->drawableSize();
  if (std::string why = CheckCaptureSize(static_cast<int>(window.x), static_cast<int>(window.y), req.superSize);
      !why.empty()) {
    if (error) *error = why;
    return false;
  }
  req.capture = true;
  // A capture drawn larger than the window is smoothed by its size already; multisampling
  // it too would multiply the memory it takes.
  if (req.superSize > 1) req.msaaSamples = 0;
  return renderFrame(req, &rgba, &width, &height, error);
}

std::string Renderer::CheckCaptureSize(int width, int height, int superSize) {
  // Widened before multiplying so that the products do not overflow an int. A 1920x1080 window at
  // 4 makes 7680x4320, exactly the pixel limit, and passes; at 5 it is 9600 wide, over the side
  // limit, and is refused.
  int64_t w = static_cast<int64_t>(width) * superSize, h = static_cast<int64_t>(height) * superSize;
  if (w <= kMaxCaptureSide && h <= kMaxCaptureSide && w * h <= kMaxCapturePixels) return {};
  return "a " + std::to_string(width) + "x" + std::to_string(height) + " window at " + std::to_string(superSize) +
         " times its size makes a " + std::to_string(w) + "x" + std::to_string(h) +
         " picture; screenshots are at most " + std::to_string(kMaxCaptureSide) + " pixels a side and " +
         std::to_string(kMaxCapturePixels) + " pixels in all";
}

// Captures into memory first, so no file is written when the capture fails; `error` then holds
// CaptureFrame's reason.
bool Renderer::SaveScreenshot(const std::string& path, int superSize, std::string* error) {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (!CaptureFrame(superSize, w, h, rgba, error)) return false;
  if (!WritePng(path, w, h, rgba)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace wv

namespace wv {

void InstallRenderer(Engine& engine, const RenderOptions& options) {
  std::unique_ptr<RenderBackend> backend;
  if (!options.headless) {
    std::string err;
    auto gl = GlBackend::Open(options.title, options.width, options.height, options.vsync, options.fullscreen, err);
    if (gl) {
      Debug::Log("Renderer: " + gl->rendererName());
      backend = std::move(gl);
    } else {
      Debug::LogError("Renderer: " + err + "; drawing nothing");
    }
  }
  // Serves both a headless run and a window that failed to open, so the engine gets a renderer
  // with a backend either way. With no window to ask, the size comes from the options.
  if (!backend)
    backend = std::make_unique<NullBackend>(Vector2(static_cast<float>(options.width), static_cast<float>(options.height)));
  engine.AddService(std::make_unique<Renderer>(options, std::move(backend)));
}

}  // namespace wv
