// Partial redraws: after a change only the changed areas are drawn again, as a few disjoint rectangles,
// and the frame is pixel for pixel the one a whole redraw of the same view gives: on a surface of its own
// and on a window's surface, where only those rectangles are shown.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/render/damage.h"
#include "platform/render/renderer.h"
#include "tests/platform/runtime_fixture.h"

namespace bg::test {
namespace {

constexpr int kW = 800, kH = 480;
constexpr uint32_t kRgb = 0xFFFFFF;  // a window's surface may carry no alpha

// Every pixel of `s`, as 0xRRGGBB.
std::vector<uint32_t> pixels(SDL_Surface* s) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  std::vector<uint32_t> out;
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) out.push_back(row[x] & kRgb);
  }
  SDL_FreeSurface(argb);
  return out;
}

bool disjoint(const std::vector<SDL_Rect>& rects) {
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j)
      if (SDL_HasIntersection(&rects[i], &rects[j])) return false;
  return true;
}

struct Change {
  const char* what;
  std::function<void(RuntimeFixture&)> apply;
  size_t rects;  // rectangles the partial frame redraws
  // False where the count is only a ceiling: a clip built where a discarded one stood may reuse its address
  // and, with the same class, state and place, its look, which then needs no redraw at all.
  bool exact = true;
};

// The changes, in order, each on the view the ones before left.
const std::vector<Change>& changes() {
  static const std::vector<Change> list = {
      {"nothing", [](RuntimeFixture&) {}, 0},
      {"a move", [](RuntimeFixture& f) { f.at("box").setPos(140, 120); }, 1},
      // The box's states all show its one square: a new state number alone redraws nothing.
      {"a state showing the same pictures", [](RuntimeFixture& f) { f.at("box").gotoAndStop(5); }, 0},
      {"two changes far apart",
       [](RuntimeFixture& f) {
         f.at("box").setPos(100, 100);
         f.at("ring").setPos(520, 320);
       },
       2},
      {"a half-transparent clip over another",
       [](RuntimeFixture& f) {
         f.at("ring").setAlpha(0.5);
         f.at("ring").setPos(110, 110);
       },
       2},
      {"a clip hidden", [](RuntimeFixture& f) { f.at("ring").setVisible(false); }, 1},
      {"clips discarded and built", [](RuntimeFixture& f) { f.stage->root()->gotoAndStop("three"); }, 2, false},
  };
  return list;
}

// Draws every change with `partial` (whose pixels `read` gives) and with a whole redraw, and compares.
void expectPartsMatchWhole(RuntimeFixture& f, Renderer& partial, const std::function<SDL_Surface*()>& read) {
  std::string err;
  auto whole = Renderer::headless(kW, kH, &err);
  ASSERT_TRUE(whole) << err;
  partial.setPartialRedraw(true);
  partial.draw(*f.stage);
  EXPECT_DOUBLE_EQ(partial.lastRedrawnArea(), double(kW) * kH);  // the first frame is whole
  for (const Change& c : changes()) {
    SCOPED_TRACE(c.what);
    c.apply(f);
    f.stage->collect();
    partial.draw(*f.stage);
    whole->draw(*f.stage);
    EXPECT_EQ(pixels(read()), pixels(whole->surface()));
    if (c.exact) {
      EXPECT_EQ(partial.lastRedrawnRects().size(), c.rects);
    } else {
      EXPECT_LE(partial.lastRedrawnRects().size(), c.rects);
    }
    EXPECT_TRUE(disjoint(partial.lastRedrawnRects()));
    EXPECT_LT(partial.lastRedrawnArea(), double(kW) * kH / 4);
  }
}

TEST(PartialRedraw, OnASurfaceOfItsOwnThePartsMatchAWholeRedraw) {
  RuntimeFixture f;
  std::string err;
  auto partial = Renderer::headless(kW, kH, &err);
  ASSERT_TRUE(partial) << err;
  expectPartsMatchWhole(f, *partial, [&] { return partial->surface(); });
}

TEST(PartialRedraw, OnAWindowSurfaceThePartsMatchAWholeRedraw) {
  // SDL's dummy video driver: a window in memory with a surface, drawn by the software renderer.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("parts", 0, 0, kW, kH, 0);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    RuntimeFixture f;
    std::string err;
    auto partial = Renderer::forWindow(window, chooseRenderer("software", false), &err);
    ASSERT_TRUE(partial) << err;
    EXPECT_EQ(partial->driverName(), "software");
    expectPartsMatchWhole(f, *partial, [&] { return SDL_GetWindowSurface(window); });
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// Whatever is added, the rectangles stay disjoint, few, inside the bounds, and cover every area added.
TEST(Damage, RectanglesAreDisjointFewAndCoverEveryArea) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-50, 850), size(0.5, 120);
  const SDL_Rect bounds{0, 0, kW, kH};
  for (int round = 0; round < 200; ++round) {
    Damage d;
    std::vector<Rect> added;
    const int n = 1 + round % 40;
    for (int i = 0; i < n; ++i) {
      Rect r{pos(rng), pos(rng) * kH / kW, size(rng), size(rng)};
      added.push_back(r);
      d.add(r, bounds);
    }
    ASSERT_TRUE(disjoint(d.rects())) << "round " << round;
    ASSERT_LE(d.rects().size(), Damage::kMaxRects);
    for (const SDL_Rect& r : d.rects()) {
      SDL_Rect inside;
      ASSERT_TRUE(SDL_IntersectRect(&r, &bounds, &inside) && SDL_RectEquals(&inside, &r));
    }
    for (const Rect& a : added) {
      // Every whole pixel of the area, clipped to the bounds, lies in some rectangle.
      for (int y = std::max(0, int(std::floor(a.y))); y < std::min(kH, int(std::ceil(a.y + a.h))); y += 7)
        for (int x = std::max(0, int(std::floor(a.x))); x < std::min(kW, int(std::ceil(a.x + a.w))); x += 7) {
          SDL_Point p{x, y};
          bool in = false;
          for (const SDL_Rect& r : d.rects()) in = in || SDL_PointInRect(&p, &r);
          ASSERT_TRUE(in) << "round " << round << " pixel " << x << "," << y;
        }
    }
  }
  Damage none;
  none.add({std::nan(""), 0, 10, 10}, bounds);
  none.add({900, 900, 10, 10}, bounds);
  EXPECT_TRUE(none.empty()) << "no number, or outside the output";
}

}  // namespace
}  // namespace bg::test
