#pragma once
// Which SDL renderer a window gets, decided before the window is made, so that the window is created once
// with the flags that renderer needs (SDL re-creates a window that a GL renderer is attached to later).
#include <SDL.h>

#include <string>

namespace bg {

/// The renderer picked for a window and the window flags it needs.
struct RendererChoice {
  /// Draw with SDL's 2D software renderer straight onto the window's surface; else an accelerated driver.
  bool software = true;
  /// SDL render driver index of the accelerated driver (unused for software).
  int driver = -1;
  /// The driver's name ("software", "opengl", ...).
  std::string name = "software";
  /// Flags the window is created with for this renderer (SDL_WINDOW_OPENGL for the GL drivers).
  Uint32 windowFlags = 0;
  /// Why it was picked, for the log.
  std::string why;
  /// The user named it (SDL_RENDER_DRIVER): it is used even on a software GL rasteriser.
  bool named = false;
};

/// Picks the renderer: the user's SDL_RENDER_DRIVER when it names a driver SDL has; otherwise an
/// accelerated driver only when the machine has a graphics device to run it on, and the software renderer
/// where it has none (a GL there would be a software rasteriser: slower than the 2D path, tens of MiB and
/// many threads). Needs SDL's video part running.
RendererChoice chooseRenderer();

/// The same decision with the inputs given: the user's driver name (empty for none) and whether a graphics
/// device is there.
RendererChoice chooseRenderer(const std::string& wanted, bool hasGpu);

/// True when a GL renderer string names a software rasteriser (llvmpipe, softpipe, swrast, ...).
bool isSoftwareGl(const std::string& glRenderer);

/// True when the machine shows a graphics device an accelerated renderer could use. On Linux desktops that
/// is a DRM render node we may open; elsewhere the system's drivers are trusted.
bool hasGraphicsDevice();

}  // namespace bg
