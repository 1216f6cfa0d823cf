// Partial redraws: after a change only the changed area is drawn again, and the frame is the same as a
// whole redraw of the same view.
#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

// Every pixel of a headless renderer's surface.
std::vector<uint32_t> pixels(const Renderer& r) {
  SDL_Surface* s = r.surface();
  std::vector<uint32_t> out;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    out.insert(out.end(), row, row + s->w);
  }
  return out;
}

TEST(PartialRedraw, OnlyTheChangedAreaIsRedrawnAndTheFrameMatchesAWholeRedraw) {
  RuntimeFixture f;
  std::string err;
  auto partial = Renderer::headless(800, 480, &err);
  auto whole = Renderer::headless(800, 480, &err);
  ASSERT_TRUE(partial && whole) << err;
  partial->setPartialRedraw(true);
  partial->draw(*f.stage);
  EXPECT_DOUBLE_EQ(partial->lastRedrawnArea(), 800.0 * 480);  // the first frame is whole

  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"nothing", [] {}},
      {"a move", [&] { f.at("box").setPos(140, 120); }},
      {"a state shown", [&] { f.at("box").gotoAndStop(5); }},
      {"a clip hidden", [&] { f.at("ring").setVisible(false); }},
      {"a clip discarded", [&] { f.stage->root()->gotoAndStop("three"); }},
  };
  for (const auto& c : changes) {
    c.apply();
    f.stage->collect();
    partial->draw(*f.stage);
    whole->draw(*f.stage);
    EXPECT_EQ(pixels(*partial), pixels(*whole)) << c.what;
    EXPECT_LT(partial->lastRedrawnArea(), 800.0 * 480 / 2) << c.what;
  }
}

}  // namespace
}  // namespace bg::test
