/*
 * Turns a wished-for driver name and a probe for a graphics device into one renderer decision. The
 * call without arguments gathers both inputs and passes them to the other overload, which walks
 * SDL's driver list once. A name match ends the walk whatever the probe found; failing that, the
 * first accelerated driver needs a device, or the software defaults stand.
 */
#include "platform/render/renderer_choice.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace bg {

namespace {

std::string lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative char values.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// Window flags an SDL render driver needs on the window it draws to.
Uint32 flagsFor(const std::string& driver) {
  // A prefix test, so "opengles2" gets the GL flag as well as "opengl".
  if (driver.rfind("opengl", 0) == 0) return SDL_WINDOW_OPENGL;
  if (driver == "metal") return SDL_WINDOW_METAL;
  return 0;
}

}  // namespace

bool isSoftwareGl(const std::string& glRenderer) {
  const std::string r = lower(glRenderer);
  constexpr std::array kSoftware = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"};
  return std::any_of(kSoftware.begin(), kSoftware.end(), [&](const char* s) { return r.find(s) != std::string::npos; });
}

bool hasGraphicsDevice() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  // With ec passed, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (e.path().filename().string().rfind("renderD", 0) != 0) continue;
    // Opening the node tests this process's permissions; one that is listed but refused doesn't
    // count.
    int fd = ::open(e.path().c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  return false;
#else
  return true;
#endif
}

RendererChoice chooseRenderer(const std::string& wanted, bool hasGpu) {
  RendererChoice c;
  const std::string want = lower(wanted);
  int accelerated = -1;
  std::string acceleratedName;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    const std::string name = info.name;
    if (!want.empty() && lower(name) == want) {
      c.software = name == "software";
      c.driver = i;
      c.name = name;
      c.windowFlags = flagsFor(name);
      c.why = "SDL_RENDER_DRIVER=" + wanted;
      c.named = true;
      return c;
    }
    // Keeps the first match but goes on looping, since a later driver may still be the named one.
    if (accelerated < 0 && (info.flags & SDL_RENDERER_ACCELERATED) && name != "software") {
      accelerated = i;
      acceleratedName = name;
    }
  }
  const std::string unknown = want.empty() ? "" : "SDL_RENDER_DRIVER=" + wanted + " names no driver; ";
  if (hasGpu && accelerated >= 0) {
    c.software = false;
    c.driver = accelerated;
    c.name = acceleratedName;
    c.windowFlags = flagsFor(acceleratedName);
    c.why = unknown + "a graphics device is there";
    return c;
  }
  c.why = unknown + (accelerated < 0 ? "no accelerated driver" : "no graphics device");
  return c;
}

RendererChoice chooseRenderer() {
  const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return chooseRenderer(hint ? hint : "", hasGraphicsDevice());
}

}  // namespace bg
