#include "platform/host/video_start.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace bg {

namespace {

// An empty file every system has: Xlib reads no compose sequence from it.
constexpr const char* kEmptyFile = "/dev/null";

}  // namespace

int startVideo() {
  std::optional<std::string> before;
  if (const char* v = std::getenv(kComposeFileVariable)) before = v;
  setenv(kComposeFileVariable, kEmptyFile, 1);
  const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (before) setenv(kComposeFileVariable, before->c_str(), 1);
  else unsetenv(kComposeFileVariable);
  return rc;
}

}  // namespace bg
