// The video start empties the compose table for SDL alone: what the environment named before (or that it
// named nothing) is what the processes the game starts afterwards see.
#include "platform/host/video_start.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace bg::test {
namespace {

TEST(VideoStart, PutsTheComposeTableVariableBackAsItWas) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (const std::optional<std::string>& before :
       {std::optional<std::string>(), std::optional<std::string>("/x/Compose")}) {
    SCOPED_TRACE(before.value_or("(unset)"));
    if (before) setenv(kComposeFileVariable, before->c_str(), 1);
    else unsetenv(kComposeFileVariable);
    ASSERT_EQ(startVideo(), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* after = std::getenv(kComposeFileVariable);
    EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, before);
  }
  unsetenv(kComposeFileVariable);
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace bg::test
