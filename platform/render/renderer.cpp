#include "platform/render/renderer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/clip/stage.h"
#include "platform/render/glow_shape.h"
#include "platform/render/picture.h"
#include "platform/render/png_file.h"
#ifdef __EMSCRIPTEN__
#include "platform/browser/canvas_keep.h"
#endif

namespace bg {

namespace {

constexpr double kMaxBlur = 255;  // design pixels; wider glows cost much and show nothing more
constexpr int kMaxPasses = 3;     // the highest glow quality
constexpr int kMaxByte = 255;
constexpr double kMaxCoord = 1 << 20;  // output pixels from the origin
constexpr double kHalfPixel = 0.5;
// A picture the tree has not shown for this long is rasterised again when it comes back, rather than kept:
// the screens left behind would otherwise hold most of the memory.
constexpr uint64_t kKeepUnshownMs = 2000;

// Values outside 0..1 are clamped before scaling, so the cast cannot wrap; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * kMaxByte)); }

SDL_Color rgbA(uint32_t rgb, double alpha) {
  return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), toByte(alpha)};
}

int wrappedAlign(TextAlign a) {
  switch (a) {
    case TextAlign::Center: return TTF_WRAPPED_ALIGN_CENTER;
    case TextAlign::Right: return TTF_WRAPPED_ALIGN_RIGHT;
    case TextAlign::Left: break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

// Frees an SDL texture, if there is one (SDL complains of a missing one in its error text).
void destroy(SDL_Texture* t) {
  if (t) SDL_DestroyTexture(t);
}

// The placement is applied first and the clip's matrix second, so a picture's offset is scaled and
// turned along with its clip.
Affine placed(const Affine& m, const Placement& p) {
  return m * Affine::fromParts(p.x, p.y, p.scaleX, p.scaleY, p.rotation);
}

}  // namespace

// ---------------------------------------------------------------- creation

std::unique_ptr<Renderer> Renderer::forWindow(SDL_Window* window, std::string* error) {
  return forWindow(window, chooseRenderer(), error);
}

namespace {

constexpr Uint32 kAcceleratedFlags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;

#ifndef __EMSCRIPTEN__
// Only the browser's canvas keeps a GL drawing buffer between frames; elsewhere a renderer is destroyed as is.
bool canvasKeepsPixels() { return false; }
void destroyCanvasRenderer(SDL_Renderer* r) { SDL_DestroyRenderer(r); }
#endif

// The GL_RENDERER string of the current GL context, or empty.
std::string glRendererName() {
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<Renderer> Renderer::forWindow(SDL_Window* window, const RendererChoice& choice, std::string* error,
                                              const LogFn& log) {
  auto say = [&](const std::string& line) {
    if (log) log(line);
  };
  if (!choice.software) {
#ifdef __EMSCRIPTEN__
    keepCanvasPixels();
#endif
    SDL_Renderer* r = SDL_CreateRenderer(window, choice.driver, kAcceleratedFlags);
    std::string gl = r && choice.name.rfind("opengl", 0) == 0 ? glRendererName() : "";
    if (r && (choice.named || !isSoftwareGl(gl))) {
      say("renderer: " + choice.name + (gl.empty() ? "" : " on " + gl) + " (" + choice.why + ")");
      auto out = std::unique_ptr<Renderer>(new Renderer(r, nullptr));
      out->driver_ = choice.driver;
      out->keptCanvas_ = canvasKeepsPixels();
      return out;
    }
    say("renderer: " + choice.name +
        (r ? " runs on the software rasteriser " + gl : std::string(" failed: ") + SDL_GetError()) +
        "; drawing with the software renderer instead");
    if (r) SDL_DestroyRenderer(r);
  } else {
    say("renderer: software (" + choice.why + ")");
  }
  // Keeps SDL from putting the window's surface through GL, which would load the GL stack after all.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto out = std::unique_ptr<Renderer>(new Renderer(nullptr, nullptr));
  out->window_ = window;
  if (!out->attachToWindowSurface()) {
    if (error) *error = std::string("cannot draw on the window: ") + SDL_GetError();
    return nullptr;
  }
  return out;
}

bool Renderer::attachToWindowSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  if (s == windowSurface_ && s->w == attachedW_ && s->h == attachedH_ && sdl_) return true;
  // A new surface (the window changed size): textures belong to the old renderer and go with it.
  dropCaches();
  // The looks describe what was painted on the old surface, so comparing against them would leave
  // parts of the new one unpainted. fullNext_ asks for a complete repaint instead.
  looks_.clear();
  lastLooks_.clear();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  sdl_ = SDL_CreateSoftwareRenderer(s);
  windowSurface_ = s;
  attachedW_ = s->w, attachedH_ = s->h;
  fullNext_ = true;
  if (sdl_) readLimits();
  return sdl_ != nullptr;
}

bool Renderer::resetDevice() {
  if (window_ || surface_ || !sdl_) {
    fullNext_ = true;  // the software path's pixels are ours: only the view is drawn again
    return true;
  }
  SDL_Window* window = SDL_RenderGetWindow(sdl_);
  dropCaches();
  destroyCanvasRenderer(sdl_);
  sdl_ = window ? SDL_CreateRenderer(window, driver_, kAcceleratedFlags) : nullptr;
  if (!sdl_) {
    report(std::string("cannot make the renderer again: ") + SDL_GetError());
    return false;
  }
  keptCanvas_ = canvasKeepsPixels();
  readLimits();
  return true;
}

std::string Renderer::driverName() const {
  SDL_RendererInfo info;
  if (sdl_ && SDL_GetRendererInfo(sdl_, &info) == 0) return info.name;
  return {};
}

std::unique_ptr<Renderer> Renderer::headless(int width, int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Renderer>();
  };
  if (width <= 0 || height <= 0) return fail("the output needs a positive size");
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return fail(std::string("cannot create the output surface: ") + SDL_GetError());
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s.get());
  if (!r) return fail(std::string("cannot create a software renderer: ") + SDL_GetError());
  return std::unique_ptr<Renderer>(new Renderer(r, std::move(s)));
}

// ttf_ records whether this object's TTF_Init succeeded, so that the destructor calls TTF_Quit
// only to match it. The SDL renderer may be null here, in which case attachToWindowSurface reads
// the limits later.
Renderer::Renderer(SDL_Renderer* r, SurfacePtr surface) : sdl_(r), surface_(std::move(surface)) {
  ttf_ = TTF_Init() == 0;
  if (sdl_) readLimits();
}

void Renderer::readLimits() {
  // The picture limit is the starting point and a driver can only lower it: with a 16384 texture
  // limit the result stays 8192, with 4096 it becomes 4096.
  maxTexture_ = kMaxPictureSide;
  SDL_RendererInfo info;
  // 0 means no limit (the software renderer).
  if (SDL_GetRendererInfo(sdl_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0)
    maxTexture_ = std::min({maxTexture_, info.max_texture_width, info.max_texture_height});
}

// The order matters: textures go before the renderer that made them, and fonts are closed before
// TTF_Quit. surface_ is a member, so it is freed after this body, when the software renderer
// drawing into it is already gone.
Renderer::~Renderer() {
  dropCaches();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (ttf_) TTF_Quit();
}

void Renderer::dropCaches() {
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  frameTex_ = nullptr;
  fullNext_ = true;
  for (auto& [pic, e] : pictures_) {
    destroy(e.tex.tex);
    for (auto& g : e.glows) destroy(g.tex.tex);
  }
  pictures_.clear();
  for (auto& [key, e] : texts_) {
    destroy(e.tex.tex);
    for (auto& g : e.glows) destroy(g.tex.tex);
  }
  texts_.clear();
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
  fonts_.clear();
}

void Renderer::returnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void Renderer::dropUnshownPictures() {
  std::erase_if(pictures_, [&](auto& kv) {
    if (kv.second.shownMs + kKeepUnshownMs >= nowMs_) return false;
    cacheChanged_ = true;
    destroy(kv.second.tex.tex);
    for (auto& g : kv.second.glows) destroy(g.tex.tex);
    return true;
  });
}

void Renderer::report(const std::string& line) {
  // Each distinct line is passed on once, so a failure that recurs every frame does not flood the
  // log.
  if (reported_.count(line)) return;
  reported_.insert(line);
  if (log_) log_(line);
}

// ---------------------------------------------------------------- frames

void Renderer::draw(Stage& stage) {
  render(stage);
  present();
}

void Renderer::present() {
  if (!window_) {
    SDL_RenderPresent(sdl_);
    return;
  }
  if (presentWhole_) SDL_UpdateWindowSurface(window_);
  else if (!damage_.empty()) SDL_UpdateWindowSurfaceRects(window_, damage_.rects().data(), int(damage_.rects().size()));
}

void Renderer::render(Stage& stage) {
  if (window_ && !attachToWindowSurface()) {
    report(std::string("cannot draw on the window: ") + SDL_GetError());
    return;
  }
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return;
  double sx = stage.width() > 0 ? w / stage.width() : 1;
  double sy = stage.height() > 0 ? h / stage.height() : 1;
  double raster = std::max(sx, sy);
  // Textures are rasterised for one output scale; a new size makes them all stale.
  if (w != outW_ || h != outH_ || raster != rasterScale_) dropCaches();
  outW_ = w, outH_ = h, sx_ = sx, sy_ = sy, rasterScale_ = raster;
  stage_ = &stage;
  // A surface of our own or the window's is drawn on directly; the caches hold pixels for that.
  SDL_Surface* target = surface_ ? surface_.get() : windowSurface_;
  SDL_Surface* soft = target && softTarget(*target) && target->w == w && target->h == h ? target : nullptr;
  if (soft != soft_) dropCaches();
  soft_ = soft;
  ++frame_;
  nowMs_ = SDL_GetTicks64();
  walked_ = false;

  if (!(partial_ && renderPartial(stage))) {
    cull_ = nullptr;
    damage_.clear();
    presentWhole_ = true;
    lastArea_ = double(w) * h;
    if (soft_) {
      softFill(*soft_, {0, 0, w, h}, clear_);
    } else {
      SDL_SetRenderDrawColor(sdl_, uint8_t(clear_ >> 16), uint8_t(clear_ >> 8), uint8_t(clear_), SDL_ALPHA_OPAQUE);
      SDL_RenderClear(sdl_);
    }
    drawClip(stage.top(), Affine{sx_, 0, 0, sy_, 0, 0}, 1);
    walked_ = true;
  }
  // The tree was walked (a whole frame, or a partial one that changed something): what it did not show for
  // a while goes.
  if (walked_) dropUnshownPictures();
  // A new picture's rasterisation passes through buffers several times its size; what they and the dropped
  // pictures leave free goes back to the system rather than staying in the process.
  if (cacheChanged_) returnFreeMemory();
  cacheChanged_ = false;
  // Texts not drawn this frame are no longer shown (or show other words now).
  std::erase_if(texts_, [&](auto& kv) {
    if (kv.second.frame == frame_) return false;
    destroy(kv.second.tex.tex);
    for (auto& g : kv.second.glows) destroy(g.tex.tex);
    return true;
  });
  // The software renderer queues its work; the surface holds the frame only once it is flushed.
  if (retained() && !soft_) SDL_RenderFlush(sdl_);
  stage.clearDirty();
}

bool Renderer::screenshot(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  SDL_Surface* out = surface_ ? surface_.get() : soft_;
  SurfacePtr read;
  if (!out) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0) return fail(SDL_GetError());
    read.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!read) return fail(SDL_GetError());
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch) != 0)
      return fail(SDL_GetError());
    out = read.get();
  }
  std::string why;
  if (!writePng(out, path, &why)) return fail(why);
  return true;
}

// ---------------------------------------------------------------- partial redraws

namespace {

// The shifts make the result depend on order, so the same numbers in swapped fields give a
// different signature. An int argument must be cast, since it converts equally well to both
// overloads and the call would be ambiguous.
void mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void mix(size_t& h, double v) { mix(h, std::hash<double>{}(v)); }

}  // namespace

void Renderer::collectLooks(const Clip& c, const Affine& parent, double parentAlpha, size_t place) {
  if (!c.visible()) return;
  double alpha = parentAlpha * c.alpha();
  Affine m = parent * c.localTransform();
  if (alpha <= 0 || !m.invertible()) return;
  Look look;
  size_t& h = look.signature;
  for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, alpha}) mix(h, v);
  mix(h, reinterpret_cast<size_t>(&c.clipClass()));
  mix(h, place);
  // What the clip's state shows, not the state's number: a clip that steps through states drawing the same
  // pictures in the same places (a timeline driving its children) changes nothing of its own.
  int state = c.currentFrame();
  for (const ArtDef& art : c.clipClass().art) {
    if (!art.picture || !art.span.contains(state)) continue;
    Placement p = placementAt(art.at, art.keys, state);
    if (!p.visible || p.alpha <= 0) continue;
    mix(h, reinterpret_cast<size_t>(art.picture.get()));
    for (double v : {p.x, p.y, p.scaleX, p.scaleY, p.rotation, p.alpha}) mix(h, v);
    look.area = look.area.united(placed(m, p).mapRect({0, 0, art.picture->width(), art.picture->height()}));
  }
  if (const TextDef* def = c.textDef()) {
    mix(h, std::hash<std::string>{}(c.text()));
    look.area = look.area.united(m.mapRect({0, 0, def->width, def->height}));
  }
  if (const auto& g = c.glow()) {
    mix(h, size_t(g->color));
    for (double v : {g->alpha, g->blurX, g->blurY}) mix(h, v);
    // A glow reaches past its clip by its blur; the children's own areas are added below.
    double bx = std::min(g->blurX, kMaxBlur) * sx_, by = std::min(g->blurY, kMaxBlur) * sy_;
    Rect a = m.mapRect(c.localBounds());
    look.area = look.area.united({a.x - bx, a.y - by, a.w + 2 * bx, a.h + 2 * by});
  }
  looks_.emplace_back(&c, look);
  for (size_t i = 0; i < c.numChildren(); ++i) collectLooks(*c.childAt(i), m, alpha, i);
}

// Merges the two sorted lists. With A, B last frame and B, C now, in address order, A's old area
// and C's new area are damaged, and B only if its signature differs. The stored pointers are
// compared but not followed, so a clip destroyed since the last frame does no harm here.
void Renderer::collectDamage() {
  // Both lists are in address order: one walk pairs each clip with its look of the last frame.
  const SDL_Rect bounds{0, 0, outW_, outH_};
  auto now = looks_.begin(), was = lastLooks_.begin();
  while (now != looks_.end() || was != lastLooks_.end()) {
    // std::less gives a total order over unrelated pointers, which the built-in comparison does
    // not promise. The sort in renderPartial must use the same order.
    const std::less<const Clip*> before;
    if (was == lastLooks_.end() || (now != looks_.end() && before(now->first, was->first))) {
      damage_.add(now->second.area, bounds);  // new this frame
      ++now;
    } else if (now == looks_.end() || before(was->first, now->first)) {
      damage_.add(was->second.area, bounds);  // gone since the last frame
      ++was;
    } else {
      if (now->second.signature != was->second.signature) {
        // The new area needs the clip painted in, and the old one needs whatever it was covering
        // to be painted again.
        damage_.add(now->second.area, bounds);
        damage_.add(was->second.area, bounds);
      }
      ++now, ++was;
    }
  }
}

bool Renderer::renderPartial(Stage& stage) {
  if (!retained() && !frameTex_) {
    frameTex_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
    if (!frameTex_) {
      partial_ = false;  // this renderer cannot keep a frame: every frame is drawn whole
      return false;
    }
    fullNext_ = true;
  }
  looks_.clear();
  collectLooks(stage.top(), Affine{sx_, 0, 0, sy_, 0, 0}, 1, 0);
  std::sort(looks_.begin(), looks_.end(),
            [](const auto& a, const auto& b) { return std::less<const Clip*>()(a.first, b.first); });
  damage_.clear();
  if (fullNext_) damage_.add({0, 0, double(outW_), double(outH_)}, {0, 0, outW_, outH_});
  else collectDamage();
  std::swap(looks_, lastLooks_);
  if (frameTex_) SDL_SetRenderTarget(sdl_, frameTex_);
  if (!damage_.empty()) {
    if (soft_) {
      for (const SDL_Rect& r : damage_.rects()) softFill(*soft_, r, clear_);
    } else {
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, uint8_t(clear_ >> 16), uint8_t(clear_ >> 8), uint8_t(clear_), SDL_ALPHA_OPAQUE);
      SDL_RenderFillRects(sdl_, damage_.rects().data(), int(damage_.rects().size()));
    }
    // One walk of the tree: each picture is drawn once into every damaged rectangle it meets, clipped to it.
    cull_ = &damage_.rects();
    drawClip(stage.top(), Affine{sx_, 0, 0, sy_, 0, 0}, 1);
    walked_ = true;
    cull_ = nullptr;
    if (!soft_) SDL_RenderSetClipRect(sdl_, nullptr);
  }
  lastArea_ = damage_.area();
  presentWhole_ = fullNext_;
  fullNext_ = false;
  if (frameTex_) {
    SDL_SetRenderTarget(sdl_, nullptr);
    SDL_RenderCopy(sdl_, frameTex_, nullptr, nullptr);
    presentWhole_ = true;
  }
  return true;
}

// ---------------------------------------------------------------- the tree

void Renderer::drawClip(const Clip& c, const Affine& parent, double parentAlpha) {
  if (!c.visible()) return;
  double alpha = parentAlpha * c.alpha();
  Affine m = parent * c.localTransform();
  if (alpha <= 0 || !m.invertible()) return;
  if (const auto& g = c.glow()) glowClip(c, m, alpha, *g);

  int state = c.currentFrame();
  for (const ArtDef& art : c.clipClass().art) {
    if (!art.picture || !art.span.contains(state)) continue;
    Placement p = placementAt(art.at, art.keys, state);
    if (!p.visible || p.alpha <= 0) continue;
    const PictureEntry* e = pictureEntry(art.picture);
    if (e && e->tex.valid())
      drawQuad(e->tex, placed(m, p), e->tex.local, {kMaxByte, kMaxByte, kMaxByte, toByte(alpha * p.alpha)});
  }
  if (const TextDef* def = c.textDef()) {
    const TextEntry* e = textEntry(c);
    uint32_t rgba = def->color;
    if (e && e->tex.valid())
      drawQuad(e->tex, m, {0, 0, def->width, def->height}, rgbA(0xFFFFFF, alpha * (rgba & kMaxByte) / kMaxByte));
  }
  for (size_t i = 0; i < c.numChildren(); ++i) drawClip(*c.childAt(i), m, alpha);
}

void Renderer::glowClip(const Clip& c, const Affine& m, double alpha, const Glow& g) {
  int state = c.currentFrame();
  for (const ArtDef& art : c.clipClass().art) {
    if (!art.picture || !art.span.contains(state)) continue;
    Placement p = placementAt(art.at, art.keys, state);
    if (!p.visible || p.alpha <= 0) continue;
    PictureEntry* e = pictureEntry(art.picture);
    if (!e || !e->tex.valid()) continue;
    const Picture& pic = *art.picture;
    const Tex* t = glowFor(e->glows, e->tex, g, [&] { return rasterise(pic.bytes(), pic.isSvg(), e->scale, nullptr); });
    if (t) drawQuad(*t, placed(m, p), t->local, rgbA(g.color, g.alpha * alpha * p.alpha));
  }
  if (const TextDef* def = c.textDef()) {
    TextEntry* e = textEntry(c);
    if (e && e->tex.valid()) {
      const Tex* t = glowFor(e->glows, e->tex, g, [&] { return textSurface(c, *def); });
      if (t) drawQuad(*t, m, t->local, rgbA(g.color, g.alpha * alpha));
    }
  }
  for (size_t i = 0; i < c.numChildren(); ++i) {
    const Clip& ch = *c.childAt(i);
    Affine cm = m * ch.localTransform();
    double ca = alpha * ch.alpha();
    if (ch.visible() && ca > 0 && cm.invertible()) glowClip(ch, cm, ca, g);
  }
}

void Renderer::drawQuad(const Tex& t, const Affine& m, const Rect& clip, SDL_Color color) {
  Rect r = t.local.intersection(clip);
  if (r.empty() || t.local.empty()) return;
  Point p[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x + r.w, r.y + r.h}),
                m.apply({r.x, r.y + r.h})};
  double l = p[0].x, rt = p[0].x, tp = p[0].y, bt = p[0].y;
  for (const Point& q : p) l = std::min(l, q.x), rt = std::max(rt, q.x), tp = std::min(tp, q.y), bt = std::max(bt, q.y);
  if (rt <= 0 || bt <= 0 || l >= outW_ || tp >= outH_) return;
  // The renderers rasterise in fixed point: coordinates this far out (or not numbers) are not drawn.
  if (!(std::max(-l, rt) < kMaxCoord && std::max(-tp, bt) < kMaxCoord)) return;
  if (soft_) {
    // Texture pixels to output pixels; the part drawn in texture pixels.
    const double kx = t.local.w / t.soft.w, ky = t.local.h / t.soft.h;
    const Affine px = m * Affine{kx, 0, 0, ky, t.local.x, t.local.y};
    const Rect part{(r.x - t.local.x) / kx, (r.y - t.local.y) / ky, r.w / kx, r.h / ky};
    if (!cull_) {
      softDraw(*soft_, t.soft, part, px, {0, 0, outW_, outH_}, color);
      return;
    }
    const Rect box{l, tp, rt - l, bt - tp};
    for (const SDL_Rect& c : *cull_)
      if (box.intersects({double(c.x), double(c.y), double(c.w), double(c.h)}))
        softDraw(*soft_, t.soft, part, px, c, color);
    return;
  }
  // A texture shown at its own size within half a pixel is placed on whole pixels, so that each of its
  // pixels lands on one of the output's instead of being filtered across two.
  const double kx = t.pxW / t.local.w, ky = t.pxH / t.local.h;
  if (m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0 && std::abs(m.a * t.local.w - t.pxW) <= kHalfPixel &&
      std::abs(m.d * t.local.h - t.pxH) <= kHalfPixel) {
    const double x0 = std::round(m.tx + m.a * t.local.x), y0 = std::round(m.ty + m.d * t.local.y);
    const double xa = x0 + (r.x - t.local.x) * kx, xb = x0 + (r.x + r.w - t.local.x) * kx;
    const double ya = y0 + (r.y - t.local.y) * ky, yb = y0 + (r.y + r.h - t.local.y) * ky;
    p[0] = {xa, ya}, p[1] = {xb, ya}, p[2] = {xb, yb}, p[3] = {xa, yb};
  }
  float u0 = float((r.x - t.local.x) / t.local.w), u1 = float((r.x + r.w - t.local.x) / t.local.w);
  float v0 = float((r.y - t.local.y) / t.local.h), v1 = float((r.y + r.h - t.local.y) / t.local.h);
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{float(p[i].x), float(p[i].y)}, color, uv[i]};
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_BlendMode mode = t.opaque && color.a == kMaxByte ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (mode != t.mode) SDL_SetTextureBlendMode(t.tex, mode), t.mode = mode;
  if (!cull_) {
    SDL_RenderGeometry(sdl_, t.tex, v, 4, kQuad, 6);
    return;
  }
  const Rect box{l, tp, rt - l, bt - tp};
  for (const SDL_Rect& c : *cull_) {
    if (!box.intersects({double(c.x), double(c.y), double(c.w), double(c.h)})) continue;
    SDL_RenderSetClipRect(sdl_, &c);
    SDL_RenderGeometry(sdl_, t.tex, v, 4, kQuad, 6);
  }
}

// ---------------------------------------------------------------- textures

Renderer::Tex Renderer::upload(SurfacePtr s, const Rect& local) {
  if (soft_) {
    if (s->format->format != SDL_PIXELFORMAT_RGBA32)
      s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) {
      report(std::string("cannot convert a picture: ") + SDL_GetError());
      return {};
    }
    Tex t;
    t.soft = premultiplied(*s);
    t.local = local;
    t.pxW = s->w, t.pxH = s->h;
    t.opaque = t.soft.opaque;
    return t;
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl_, s.get());
  if (!tex) {
    report(std::string("cannot make a texture: ") + SDL_GetError());
    return {};
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  bool opaque = s->format->format == SDL_PIXELFORMAT_RGBA32;
  for (int y = 0; y < s->h && opaque; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w && opaque; ++x) opaque = row[x * 4 + 3] == kMaxByte;
  }
  Tex t;
  t.tex = tex, t.local = local, t.pxW = s->w, t.pxH = s->h, t.opaque = opaque;
  return t;
}

Renderer::PictureEntry* Renderer::pictureEntry(const std::shared_ptr<Picture>& pic) {
  auto it = pictures_.find(pic.get());
  if (it != pictures_.end()) {
    it->second.shownMs = nowMs_;
    if (!it->second.owner.expired()) return &it->second;
    // The picture this entry was made for is gone and a new one took its address.
    destroy(it->second.tex.tex);
    for (auto& g : it->second.glows) destroy(g.tex.tex);
    pictures_.erase(it);
  }
  PictureEntry e;
  e.owner = pic;
  e.shownMs = nowMs_;
  cacheChanged_ = true;
  // An SVG is drawn again at the output's scale, as far as the renderer's textures reach; a PNG is scaled
  // as a texture.
  if (pic->isSvg()) e.scale = std::min({rasterScale_, maxTexture_ / pic->width(), maxTexture_ / pic->height()});
  std::string why;
  SurfacePtr s = rasterise(pic->bytes(), pic->isSvg(), e.scale, &why);
  if (s) pic->takeMaskFrom(*s, double(s->w) / pic->width());
  if (s) e.tex = upload(std::move(s), {0, 0, pic->width(), pic->height()});
  else report(pic->path() + ": " + why);
  return &pictures_.emplace(pic.get(), std::move(e)).first->second;
}

TTF_Font* Renderer::font(const std::string& path, int size, bool bold) {
  // Bold is part of the key because the style is set on the font object itself, and sharing one
  // would change the plain text as well.
  auto key = std::make_tuple(path, size, bold);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = ttf_ ? TTF_OpenFont(path.c_str(), size) : nullptr;
  if (f && bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  if (!f) report("cannot open the font " + path + ": " + TTF_GetError());
  // A null font is cached as well, so a missing file is opened only once until the caches are
  // dropped.
  fonts_.emplace(std::move(key), f);
  return f;
}

SurfacePtr Renderer::textSurface(const Clip& c, const TextDef& def) {
  if (c.text().empty()) return nullptr;
  const std::string& file = def.font.empty() ? stage_->assets().settings().font : def.font;
  int px = std::max(1, int(std::lround(def.size * rasterScale_)));
  TTF_Font* f = font(stage_->assets().fontPath(file), px, def.bold);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, wrappedAlign(def.align));
  int wrap = std::max(1, int(std::lround(def.width * rasterScale_)));
  const uint32_t rgb = def.color >> 8;
  const SDL_Color color{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), kMaxByte};
  SurfacePtr s(TTF_RenderUTF8_Blended_Wrapped(f, c.text().c_str(), color, Uint32(wrap)));
  if (!s) return nullptr;
  if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
  return SurfacePtr(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Renderer::TextEntry* Renderer::textEntry(const Clip& c) {
  const TextDef& def = *c.textDef();
  const std::string& file = def.font.empty() ? stage_->assets().settings().font : def.font;
  TextKeyView k{c.text(), file, def.size, def.bold, int(def.align), def.width, def.color >> 8};
  auto it = texts_.find(k);
  if (it == texts_.end()) {
    TextEntry e;
    if (SurfacePtr s = textSurface(c, def)) {
      double w = s->w / rasterScale_, h = s->h / rasterScale_;
      double x = def.align == TextAlign::Center  ? (def.width - w) / 2
                 : def.align == TextAlign::Right ? def.width - w
                                                 : 0;
      e.tex = upload(std::move(s), {x, 0, w, h});
    }
    TextKey key{std::string(k.text), std::string(k.font), k.size, k.bold, k.align, k.width, k.rgb};
    it = texts_.emplace(std::move(key), std::move(e)).first;
  }
  it->second.frame = frame_;
  return &it->second;
}

size_t Renderer::TextHash::operator()(const TextKeyView& k) const {
  size_t h = std::hash<std::string_view>()(k.text);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<std::string_view>()(k.font));
  mix(std::hash<int>()(k.size));
  mix(std::hash<int>()(k.align * 2 + int(k.bold)));
  mix(std::hash<double>()(k.width));
  mix(k.rgb);
  return h;
}

bool Renderer::TextEq::operator()(const TextKeyView& a, const TextKeyView& b) const {
  return a.text == b.text && a.font == b.font && a.size == b.size && a.bold == b.bold && a.align == b.align &&
         a.width == b.width && a.rgb == b.rgb;
}

template <class MakeSurface>
const Renderer::Tex* Renderer::glowFor(std::vector<GlowTex>& glows, const Tex& base, const Glow& g, MakeSurface make) {
  // Blur is given in the owner's design units; the boxes are in texture pixels.
  int boxW = int(std::lround(std::clamp(g.blurX, 0.0, kMaxBlur) * base.pxW / base.local.w));
  int boxH = int(std::lround(std::clamp(g.blurY, 0.0, kMaxBlur) * base.pxH / base.local.h));
  int passes = std::clamp(g.quality, 1, kMaxPasses);
  for (const GlowTex& gt : glows)
    if (gt.boxW == boxW && gt.boxH == boxH && gt.passes == passes) return gt.tex.valid() ? &gt.tex : nullptr;
  GlowTex gt{boxW, boxH, passes, {}};
  if (SurfacePtr src = make()) {
    // The blur grows the shape by a margin; the texture covers the base rectangle plus that margin.
    double perPxX = base.local.w / src->w, perPxY = base.local.h / src->h;
    GlowShape shape = blurAlpha(*src, boxW, boxH, passes);
    if (shape.surface) {
      Rect local{base.local.x - shape.padX * perPxX, base.local.y - shape.padY * perPxY, shape.surface->w * perPxX,
                 shape.surface->h * perPxY};
      gt.tex = upload(std::move(shape.surface), local);
    }
  }
  glows.push_back(std::move(gt));
  return glows.back().tex.valid() ? &glows.back().tex : nullptr;
}

}  // namespace bg
