#pragma once
// Draws the stage's clip tree with an SDL renderer onto a window or, headless, onto a surface of its own.
// The design view is stretched to the output on each axis; pictures and texts are rasterised for the
// output's scale and cached as textures until the output size changes.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/geometry.h"
#include "platform/core/log.h"
#include "platform/render/damage.h"
#include "platform/render/raster.h"
#include "platform/render/renderer_choice.h"
#include "platform/render/soft_blit.h"

namespace bg {

class Clip;
class Picture;
class Stage;
struct Glow;
struct TextDef;

/// Owns an SDL renderer and the textures made for it; draws whole frames of a stage.
class Renderer {
 public:
  /// A renderer for `window` as `choice` says (the window was made with its flags). The software renderer
  /// draws onto the window's own surface and shows only the rectangles a frame changed; an accelerated one
  /// that turns out to run on a software rasteriser, or fails, gives way to it. In the browser the accelerated
  /// one draws what changed straight onto the page's canvas, which keeps its pixels. `log` hears which runs.
  /// Nullptr and `error` on failure.
  static std::unique_ptr<Renderer> forWindow(SDL_Window* window, const RendererChoice& choice, std::string* error,
                                             const LogFn& log = {});
  /// The same with the choice made from the environment (chooseRenderer()).
  static std::unique_ptr<Renderer> forWindow(SDL_Window* window, std::string* error);
  /// A software renderer drawing onto a surface of its own, `width` x `height` pixels.
  static std::unique_ptr<Renderer> headless(int width, int height, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws one frame of `stage`, presents it and marks the stage clean.
  void draw(Stage& stage);
  /// Draws one frame without presenting it, so that its pixels can be read back first.
  void render(Stage& stage);
  /// Shows what was rendered: on a window's surface, only the rectangles the frame redrew.
  void present();
  /// The next frame is drawn and shown whole (the window was uncovered or its pixels are lost).
  void invalidate() { fullNext_ = true; }
  /// Makes the SDL renderer again after its device was lost (SDL_RENDER_DEVICE_RESET: textures and shaders
  /// went with it); the next frame is drawn whole. False, reported to the log, when it cannot be made.
  bool resetDevice();
  /// Name of the SDL render driver in use ("software", "opengl", ...).
  std::string driverName() const;
  /// Writes the output's pixels to a PNG file; false with `error` on failure. A window's pixels are only
  /// defined between render() and present().
  bool screenshot(const std::string& path, std::string* error = nullptr);

  /// The surface a headless renderer draws on; nullptr for a window.
  SDL_Surface* surface() const { return surface_.get(); }
  /// The SDL renderer drawn with.
  SDL_Renderer* sdl() const { return sdl_; }
  /// Colour of the output outside all pictures (0xRRGGBB).
  void setClearColor(uint32_t rgb) { clear_ = rgb; }
  /// Where failures to rasterise a picture or open a font go, each reported once.
  void setLog(LogFn fn) { log_ = std::move(fn); }
  /// Redraws only what changed since the last frame, into a kept frame texture (the window's choice: a
  /// clock that ticks each second then costs a few pixels, not the whole view). Off by default.
  void setPartialRedraw(bool on) { partial_ = on; }
  /// Output pixels redrawn by the last frame (the whole output for a full frame).
  double lastRedrawnArea() const { return lastArea_; }
  /// Rectangles the last partial frame redrew (empty after a whole frame or an unchanged one).
  const std::vector<SDL_Rect>& lastRedrawnRects() const { return damage_.rects(); }

 private:
  // A texture, or on a software output its premultiplied pixels, with the local rectangle (in its owner's
  // design units) its full extent covers.
  struct Tex {
    SDL_Texture* tex = nullptr;
    SoftImage soft;
    Rect local;
    int pxW = 0, pxH = 0;  // texture size in pixels
    bool opaque = false;   // every pixel fully opaque: drawn at full alpha it is copied, not blended
    mutable SDL_BlendMode mode = SDL_BLENDMODE_BLEND;  // the mode set on the texture now
    bool valid() const { return tex || !soft.empty(); }
  };
  struct GlowTex {
    int boxW = 0, boxH = 0, passes = 0;
    Tex tex;
  };
  struct PictureEntry {
    std::weak_ptr<const Picture> owner;  // the picture the entry was made for, to notice a freed one
    double scale = 0;                    // texture pixels a design pixel (an SVG's rasterisation scale)
    Tex tex;
    std::vector<GlowTex> glows;
    uint64_t shownMs = 0;  // when the tree last showed it (SDL_GetTicks64)
  };
  struct TextKey {
    std::string text, font;
    int size = 0;
    bool bold = false;
    int align = 0;
    double width = 0;
    uint32_t rgb = 0;  // drawn in its colour, so that a frame copies the pixels without tinting them
  };
  struct TextKeyView {
    std::string_view text, font;
    int size;
    bool bold;
    int align;
    double width;
    uint32_t rgb;
  };
  struct TextHash {
    using is_transparent = void;
    size_t operator()(const TextKeyView& k) const;
    size_t operator()(const TextKey& k) const { return (*this)(view(k)); }
  };
  struct TextEq {
    using is_transparent = void;
    bool operator()(const TextKeyView& a, const TextKeyView& b) const;
    bool operator()(const TextKey& a, const TextKey& b) const { return (*this)(view(a), view(b)); }
    bool operator()(const TextKeyView& a, const TextKey& b) const { return (*this)(a, view(b)); }
    bool operator()(const TextKey& a, const TextKeyView& b) const { return (*this)(view(a), b); }
  };
  struct TextEntry {
    Tex tex;  // local rectangle measured from the field's top-left corner, before clipping to the box
    std::vector<GlowTex> glows;
    uint64_t frame = 0;  // last frame that drew it
  };

  Renderer(SDL_Renderer* r, SurfacePtr surface);
  static TextKeyView view(const TextKey& k) { return {k.text, k.font, k.size, k.bold, k.align, k.width, k.rgb}; }

  void dropCaches();
  void dropUnshownPictures();
  void returnFreeMemory();
  void drawClip(const Clip& c, const Affine& parent, double parentAlpha);
  /// What one clip draws of its own, to notice what changed between frames.
  struct Look {
    size_t signature = 0;  // transform, opacity, state, text, glow and stacking place
    Rect area;             // output pixels its own pictures and text cover
  };
  void collectLooks(const Clip& c, const Affine& parent, double parentAlpha, size_t place);
  void collectDamage();
  bool attachToWindowSurface();
  void readLimits();
  // The output keeps its pixels from one frame to the next (a surface of our own, the window's, or the
  // browser's canvas keeping its drawing buffer), so a partial frame is drawn on it directly instead of into
  // a kept frame texture.
  bool retained() const { return surface_ || window_ || keptCanvas_; }
  bool renderPartial(Stage& stage);
  void drawQuad(const Tex& t, const Affine& m, const Rect& clip, SDL_Color color);

  PictureEntry* pictureEntry(const std::shared_ptr<Picture>& pic);
  TextEntry* textEntry(const Clip& c);
  SurfacePtr textSurface(const Clip& c, const TextDef& def);
  TTF_Font* font(const std::string& path, int size, bool bold);
  template <class MakeSurface>
  const Tex* glowFor(std::vector<GlowTex>& glows, const Tex& base, const Glow& g, MakeSurface make);
  void glowClip(const Clip& c, const Affine& m, double alpha, const Glow& g);
  Tex upload(SurfacePtr s, const Rect& local);
  void report(const std::string& line);

  SDL_Renderer* sdl_ = nullptr;
  SurfacePtr surface_;                    // headless output
  SDL_Surface* soft_ = nullptr;           // the output drawn on directly (soft_blit.h) this frame, if any
  SDL_Window* window_ = nullptr;          // software window: the window whose surface is drawn on
  int driver_ = -1;                       // accelerated: the SDL render driver's index, to make it again
  bool keptCanvas_ = false;               // accelerated: the output's pixels last between frames (a canvas)
  SDL_Surface* windowSurface_ = nullptr;  // that surface, owned by SDL, as last attached
  int attachedW_ = 0, attachedH_ = 0;     // its size then
  int maxTexture_ = kMaxPictureSide;      // longest texture side the renderer takes
  const Stage* stage_ = nullptr;          // stage being drawn (for asset paths)
  uint32_t clear_ = 0x000000;
  LogFn log_;
  int outW_ = 0, outH_ = 0;
  double sx_ = 1, sy_ = 1, rasterScale_ = 1;
  uint64_t frame_ = 0;
  uint64_t nowMs_ = 0;         // when this frame began (SDL_GetTicks64)
  bool walked_ = false;        // this frame walked the whole tree, finding every picture it shows
  bool cacheChanged_ = false;  // this frame made or dropped a picture's pixels
  bool partial_ = false;
  double lastArea_ = 0;
  SDL_Texture* frameTex_ = nullptr;              // the kept frame of a partial redraw
  bool fullNext_ = true;                         // the kept frame is stale (first frame, new size)
  Damage damage_;                                // what the last partial frame redrew
  bool presentWhole_ = true;                     // the last frame is shown whole, not by its damaged rectangles
  const std::vector<SDL_Rect>* cull_ = nullptr;  // the only output areas drawn now; nullptr for all
  // What each clip drew, this frame and the last, in clip address order; vectors, so that a frame in the
  // steady state allocates nothing.
  std::vector<std::pair<const Clip*, Look>> looks_, lastLooks_;
  std::unordered_map<const Picture*, PictureEntry> pictures_;
  std::unordered_map<TextKey, TextEntry, TextHash, TextEq> texts_;
  std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
  std::set<std::string, std::less<>> reported_;
  bool ttf_ = false;  // TTF_Init succeeded and needs its TTF_Quit
};

}  // namespace bg
