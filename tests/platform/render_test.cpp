// Pictures and their masks, overlap of clips by boxes and by pixels, and frames drawn headless.
//
// Fixture art (tests/fixtures/art), in design pixels:
//   corner_bl.svg  40x40 "L": column x 0-10 full height, row y 30-40 full width
//   corner_tr.svg  40x40 the other corner: row y 0-10 full width, column x 30-40 full height
//   shades.svg     30x10: three 10x10 squares of opacity 1, 0.6 and 0.3
//   red.svg, blue.svg  20x20 squares; block.svg  a 100x100 disc; stripe.svg  10x10, red at x 2.5-3
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/clip/stage.h"
#include "platform/render/overlap.h"
#include "platform/render/picture.h"
#include "platform/render/png_file.h"
#include "platform/render/raster.h"
#include "platform/render/renderer.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

std::string artPath(const std::string& name) { return std::string(BG_FIXTURE_DIR) + "/art/" + name; }

// The PNG file at `path` decoded, or null.
SurfacePtr readPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodePng(bytes, nullptr);
}

std::shared_ptr<Picture> loadArt(const std::string& name) {
  std::string why;
  auto p = Picture::load(artPath(name), &why);
  EXPECT_TRUE(p) << why;
  return p;
}

// A folder of its own under the system's temporary folder, removed at the end of the test.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("bg_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// ---------------------------------------------------------------- pictures

TEST(Picture, MaskHoldsPixelsAtOrAboveTheOpaqueAlpha) {
  auto pic = loadArt("shades.svg");
  ASSERT_TRUE(pic);
  EXPECT_TRUE(pic->isSvg());
  EXPECT_EQ(pic->width(), 30);
  EXPECT_EQ(pic->height(), 10);
  ASSERT_EQ(pic->mask().width(), 30);
  ASSERT_EQ(pic->mask().height(), 10);
  EXPECT_EQ(pic->bytes().size(), fs::file_size(artPath("shades.svg")));
  struct Case {
    double x, y;
    bool opaque;
  } cases[] = {
      {0, 0, true},     {9.9, 9.9, true}, {10, 5, true},   // opacity 1 and 0.6 (alpha 153)
      {19.5, 0, true},  {20, 0, false},   {29, 9, false},  // opacity 0.3 (alpha 77)
      {-0.5, 0, false}, {30, 0, false},   {0, 10, false},  // outside the picture
  };
  for (const auto& c : cases) EXPECT_EQ(pic->opaqueAt(c.x, c.y), c.opaque) << c.x << "," << c.y;
}

TEST(Picture, SizeComesFromTheSvgWidthAndHeight) {
  auto pic = loadArt("odd_size.svg");
  ASSERT_TRUE(pic);
  EXPECT_DOUBLE_EQ(pic->width(), 10.5);
  EXPECT_DOUBLE_EQ(pic->height(), 4);
  EXPECT_EQ(pic->mask().width(), 11);  // the half-covered last column is in the raster, transparent
  EXPECT_EQ(pic->mask().height(), 4);
  EXPECT_TRUE(pic->opaqueAt(9.5, 3.5));
}

TEST(Picture, PngKeepsItsSizeAndAlpha) {
  TempDir dir;
  // 5x3, opaque except the middle column (alpha 127, just under the threshold).
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(s);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = 200, px[1] = 10, px[2] = 10, px[3] = x == 2 ? kOpaqueAlpha - 1 : 255;
    }
  ASSERT_TRUE(writePng(s, dir.file("p.png").c_str(), nullptr));
  SDL_FreeSurface(s);

  std::string why;
  auto pic = Picture::load(dir.file("p.png"), &why);
  ASSERT_TRUE(pic) << why;
  EXPECT_FALSE(pic->isSvg());
  EXPECT_EQ(pic->width(), 5);
  EXPECT_EQ(pic->height(), 3);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(pic->mask().at(x, 1), x != 2) << x;
}

TEST(Picture, BadFilesFailWithAOneLineReason) {
  TempDir dir;
  std::ofstream(dir.file("empty.png"));
  {  // the first half of a good PNG
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(writePng(s, dir.file("whole.png").c_str(), nullptr));
    SDL_FreeSurface(s);
    std::ifstream in(dir.file("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir.file("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  std::ofstream(dir.file("huge.svg")) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="10">)"
                                      << R"(<rect width="100000" height="10"/></svg>)";
  const std::string cases[] = {dir.file("missing.svg"),      dir.file("empty.png"), dir.file("cut.png"),
                               artPath("not_a_picture.svg"), artPath("empty.svg"),  dir.file("huge.svg")};
  for (const auto& path : cases) {
    std::string why;
    EXPECT_EQ(Picture::load(path, &why), nullptr) << path;
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_GT(why.size(), path.size() + 2) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
}

// ---------------------------------------------------------------- clips on a stage

// A stage on an asset folder of the test's own (no clip files, the shipped fonts), with clip classes of
// one picture each made by the test.
class StageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path / "clips");
    fs::create_directory_symlink(fs::path(BG_ASSET_DIR) / "fonts", dir.path / "fonts");
    AssetError err;
    ASSERT_TRUE(assets.load(dir.path.string(), code, &err)) << err.text();
    scheduler = std::make_unique<Scheduler>(assets.settings().rate);
    stage = std::make_unique<Stage>(assets, *scheduler);
    stage->buildRoot();
  }

  const ClipClass& pictureClass(const std::string& file) {
    auto cls = std::make_unique<ClipClass>();
    cls->name = file;
    ArtDef art;
    art.file = file;
    art.picture = loadArt(file);
    cls->art.push_back(art);
    classes.push_back(std::move(cls));
    return *classes.back();
  }
  const ClipClass& emptyClass() {
    classes.push_back(std::make_unique<ClipClass>());
    classes.back()->name = "Empty";
    return *classes.back();
  }
  Clip& add(const ClipClass& cls, double x, double y, Clip* parent = nullptr) {
    auto c = stage->build(cls, "c" + std::to_string(next++));
    c->setPos(x, y);
    return *(parent ? parent : stage->root())->addChild(std::move(c));
  }
  Clip& addPicture(const std::string& file, double x, double y, Clip* parent = nullptr) {
    return add(pictureClass(file), x, y, parent);
  }

  std::vector<std::unique_ptr<ClipClass>> classes;  // outlives the clips made from them
  TempDir dir;
  CodeClasses code;
  AssetLibrary assets;
  std::unique_ptr<Scheduler> scheduler;
  std::unique_ptr<Stage> stage;
  int next = 0;
};

// ---------------------------------------------------------------- overlap

using Overlap = StageFixture;

TEST_F(Overlap, CornersMeetByBoxesButNotByPixelsUntilMovedOntoEachOther) {
  Clip& a = addPicture("corner_bl.svg", 100, 100);
  Clip& b = addPicture("corner_tr.svg", 112, 88);  // nests in the L's open corner
  EXPECT_TRUE(boundsOverlap(a, b));
  EXPECT_FALSE(pixelsOverlap(a, b));
  EXPECT_FALSE(pixelsOverlap(b, a));
  b.setPos(100, 100);
  EXPECT_TRUE(pixelsOverlap(a, b));
  EXPECT_TRUE(pixelsOverlap(b, a));
  b.setPos(140, 100);  // edges touch: no pixel is in both
  EXPECT_FALSE(boundsOverlap(a, b));
  EXPECT_FALSE(pixelsOverlap(a, b));
}

TEST_F(Overlap, EdgesFallOnPixelCentresUnderEveryKindOfTransform) {
  Clip& a = addPicture("red.svg", 10, 10);  // covers the centres 10.5 .. 29.5
  struct Case {
    const char* what;
    double scaleX, rotation;
    double leftEdge, rightEdge;  // of b's extent when placed at x = 0
  } cases[] = {
      {"moved", 1, 0, 0, 20},
      {"stretched", 2, 0, 0, 40},
      {"flipped", -1, 0, -20, 0},
      {"turned a quarter", 1, 90, -20, 0},
  };
  for (const auto& c : cases) {
    Clip& b = addPicture("red.svg", 0, 10);
    b.setScaleX(c.scaleX);
    b.setRotation(c.rotation);
    b.setX(29.4 - c.leftEdge);  // b's left edge just before the centre 29.5
    EXPECT_TRUE(pixelsOverlap(a, b)) << c.what;
    b.setX(29.6 - c.leftEdge);  // just after it
    EXPECT_FALSE(pixelsOverlap(a, b)) << c.what;
    b.setX(10.6 - c.rightEdge);  // b's right edge just after a's first centre 10.5
    EXPECT_TRUE(pixelsOverlap(a, b)) << c.what;
    b.setX(10.4 - c.rightEdge);
    EXPECT_FALSE(pixelsOverlap(a, b)) << c.what;
    b.setVisible(false);
  }
}

TEST_F(Overlap, AQuarterTurnTurnsTheShape) {
  Clip& l = addPicture("corner_bl.svg", 150, 100);
  l.setRotation(90);  // now a row along the top (y 100-110) and a column on the left (x 110-120)
  struct Case {
    double x, y;
    bool overlap;
  } probes[] = {{125, 102, true}, {112, 130, true}, {125, 120, false}, {145, 130, false}};
  for (const auto& p : probes) {
    Clip& probe = addPicture("red.svg", p.x, p.y);
    probe.setScale(0.25);
    EXPECT_EQ(pixelsOverlap(l, probe), p.overlap) << p.x << "," << p.y;
    probe.setVisible(false);
  }
}

TEST_F(Overlap, FlipsAndRotationsMoveTheOpaquePixels) {
  Clip& a = addPicture("corner_bl.svg", 100, 100);
  struct Case {
    const char* what;
    const char* file;
    double x, y, scaleX, rotation;
    bool overlap;
  } cases[] = {
      {"other corner beside the L's column", "corner_tr.svg", 112, 92, 1, 0, false},
      {"flipped: its column moves onto the L's row", "corner_tr.svg", 152, 92, -1, 0, true},
      {"the L past its corner", "corner_bl.svg", 140, 140, 1, 0, false},
      {"the L turned half round onto it", "corner_bl.svg", 140, 140, 1, 180, true},
      {"the L turned a quarter: its column ends above the L's row", "corner_bl.svg", 150, 85, 1, 90, false},
      {"the L turned a quarter, lower: its column crosses the row", "corner_bl.svg", 150, 100, 1, 90, true},
  };
  for (const auto& c : cases) {
    Clip& b = addPicture(c.file, c.x, c.y);
    b.setScaleX(c.scaleX);
    b.setRotation(c.rotation);
    EXPECT_EQ(pixelsOverlap(a, b), c.overlap) << c.what;
    EXPECT_EQ(pixelsOverlap(b, a), c.overlap) << c.what;
    b.setVisible(false);
  }
}

TEST_F(Overlap, ADiamondMissesASquareInItsBoxCorner) {
  Clip& diamond = addPicture("red.svg", 100, 100);
  diamond.setRotation(45);                        // corners at (100,100), (114,114), (100,128), (86,114)
  Clip& square = addPicture("red.svg", 108, 87);  // its bottom edge y 107 lies above the diamond there
  EXPECT_TRUE(boundsOverlap(diamond, square));
  EXPECT_FALSE(pixelsOverlap(diamond, square));
  square.setY(96);
  EXPECT_TRUE(pixelsOverlap(diamond, square));
}

TEST_F(Overlap, NestedPicturesUseTheirWorldTransform) {
  Clip& parent = add(emptyClass(), 0, 0);
  parent.setScale(2);
  addPicture("red.svg", 30, 0, &parent);  // world x 60-100, y 0-40
  Clip& other = addPicture("red.svg", 95, 30);
  EXPECT_TRUE(pixelsOverlap(parent, other));
  other.setX(101);
  EXPECT_FALSE(pixelsOverlap(parent, other));
  parent.setScale(1);  // the child is back at x 30-50
  other.setX(45);
  EXPECT_FALSE(pixelsOverlap(parent, other));
  other.setY(10);
  EXPECT_TRUE(pixelsOverlap(parent, other));
}

TEST_F(Overlap, HiddenContentCoversNothingAndTextCountsByItsBox) {
  Clip& group = add(emptyClass(), 0, 0);
  Clip& shownPart = addPicture("corner_bl.svg", 0, 0, &group);
  Clip& hiddenPart = addPicture("red.svg", 15, 5, &group);  // in the L's open corner
  hiddenPart.setVisible(false);
  Clip& probe = addPicture("red.svg", 18, 8);
  EXPECT_TRUE(boundsOverlap(group, probe));
  EXPECT_FALSE(pixelsOverlap(group, probe));
  hiddenPart.setVisible(true);
  EXPECT_TRUE(pixelsOverlap(group, probe));
  group.setVisible(false);
  EXPECT_FALSE(pixelsOverlap(group, probe));
  EXPECT_FALSE(pixelsOverlap(probe, group));
  group.setVisible(true);
  shownPart.setVisible(false);
  hiddenPart.setVisible(false);

  TextDef def;
  def.width = 50, def.height = 20;
  Clip* text = stage->root()->addChild(stage->makeText(def, "label"));
  text->setPos(200, 100);
  Clip& near = addPicture("red.svg", 245, 115);
  EXPECT_TRUE(pixelsOverlap(*text, near));
  near.setX(251);
  EXPECT_FALSE(pixelsOverlap(*text, near));
}

TEST_F(Overlap, DegenerateTransformsAndEmptyClipsAreNoOverlap) {
  Clip& a = addPicture("block.svg", 0, 0);
  Clip& b = addPicture("block.svg", 10, 10);
  Clip& empty = add(emptyClass(), 20, 20);
  EXPECT_FALSE(pixelsOverlap(a, empty));
  b.setScale(0);
  EXPECT_FALSE(pixelsOverlap(a, b));
  b.setScale(1e9);  // the disc's centre pixel covers the whole view: only the view's pixels are tested
  b.setPos(10 - 50e9, 10 - 50e9);
  EXPECT_TRUE(pixelsOverlap(a, b));
  b.setScale(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(pixelsOverlap(a, b));
  a.setPos(-500, -500);  // off the view
  b.setScale(1);
  b.setPos(-480, -480);
  EXPECT_FALSE(pixelsOverlap(a, b));
}

// ---------------------------------------------------------------- frames

struct Rgb {
  int r, g, b;
};

Rgb pixel(const SDL_Surface* s, int x, int y) {
  uint32_t v = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
  Uint8 r, g, b;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return {r, g, b};
}

// Expects the colour at (x, y) within 2 of `want` on each channel (blending rounds).
void expectColor(const SDL_Surface* s, int x, int y, Rgb want, const std::string& what) {
  Rgb got = pixel(s, x, y);
  EXPECT_NEAR(got.r, want.r, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, 2) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, 2) << what << " at " << x << "," << y;
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

class Frame : public StageFixture {
 protected:
  std::unique_ptr<Renderer> headless(int w, int h) {
    std::string why;
    auto r = Renderer::headless(w, h, &why);
    EXPECT_TRUE(r) << why;
    return r;
  }
};

TEST_F(Frame, ProbePixelsShowTheTreeAsPlaced) {
  //   a  red at 10,10                 [10,30)^2
  //   b  blue at 20,20, alpha 0.5     over red at [20,30)^2, over black at [30,40)^2
  //   c  red at 60,10, hidden
  //   d  blue at 100,10 turned 90°    [80,100) x [10,30)
  //   e  red inside a parent of alpha 0.5 at 200,10, itself at alpha 0.5: a quarter red
  //   f  red at 300,10 under the L at 290,0, whose open corner (x 300-330, y 0-30) shows it
  addPicture("red.svg", 10, 10);
  addPicture("blue.svg", 20, 20).setAlpha(0.5);
  addPicture("red.svg", 60, 10).setVisible(false);
  addPicture("blue.svg", 100, 10).setRotation(90);
  Clip& parent = add(emptyClass(), 200, 10);
  parent.setAlpha(0.5);
  addPicture("red.svg", 0, 0, &parent).setAlpha(0.5);
  addPicture("red.svg", 300, 10);
  addPicture("corner_bl.svg", 290, 0);

  auto r = headless(800, 480);
  ASSERT_TRUE(r);
  stage->markDirty();
  r->render(*stage);
  EXPECT_FALSE(stage->dirty());
  const SDL_Surface* s = r->surface();
  struct Probe {
    int x, y;
    Rgb want;
    const char* what;
  } probes[] = {
      {5, 5, kBlack, "background"},        {15, 15, kRed, "a"},
      {25, 25, {128, 0, 128}, "b over a"}, {35, 35, {0, 0, 128}, "b over background"},
      {70, 20, kBlack, "hidden c"},        {90, 20, kBlue, "turned d"},
      {105, 20, kBlack, "right of d"},     {210, 20, {64, 0, 0}, "alpha multiplied down the tree"},
      {310, 15, kRed, "f through the L"},  {295, 15, {0xc0, 0x39, 0x2b}, "the L's column"},
  };
  for (const auto& p : probes) expectColor(s, p.x, p.y, p.want, p.what);
}

TEST_F(Frame, TheViewIsStretchedToTheOutputOnEachAxis) {
  addPicture("red.svg", 10, 10);
  struct Case {
    int w, h;
    Point inside, outside;
  } cases[] = {
      {1600, 960, {55, 55}, {65, 65}},  // 2x: the square covers [20,60)^2
      {1600, 480, {55, 25}, {55, 35}},  // 2x wide only: [20,60) x [10,30)
  };
  for (const auto& c : cases) {
    auto r = headless(c.w, c.h);
    ASSERT_TRUE(r);
    r->render(*stage);
    expectColor(r->surface(), int(c.inside.x), int(c.inside.y), kRed, "square");
    expectColor(r->surface(), 21, 21, kRed, "square's corner");
    expectColor(r->surface(), 19, 19, kBlack, "before the square");
    expectColor(r->surface(), int(c.outside.x), int(c.outside.y), kBlack, "past the square");
  }
}

TEST_F(Frame, VectorArtIsRasterisedForTheOutputScale) {
  // A stripe half a design pixel wide, x 2.5-3: at 2x it is one whole output pixel, not a stretched blur.
  addPicture("stripe.svg", 10, 10);
  auto r = headless(1600, 960);
  ASSERT_TRUE(r);
  r->render(*stage);
  expectColor(r->surface(), 25, 30, kRed, "the stripe");
  expectColor(r->surface(), 24, 30, kBlack, "left of it");
  expectColor(r->surface(), 26, 30, kBlack, "right of it");
}

TEST_F(Frame, GlowIsDrawnAroundAndBeneathTheShape) {
  Clip& a = addPicture("red.svg", 100, 100);
  auto r = headless(800, 480);
  ASSERT_TRUE(r);
  r->render(*stage);
  expectColor(r->surface(), 97, 110, kBlack, "no glow yet");

  a.setGlow(Glow{0x00FF00, 1, 8, 8, 2});
  r->render(*stage);
  // The glow fades with the distance from the edge at x 100.
  int previous = 0;
  for (int x : {95, 97, 99}) {
    Rgb beside = pixel(r->surface(), x, 110);
    EXPECT_GT(beside.g, previous) << x;
    EXPECT_EQ(beside.r, 0) << x;
    previous = beside.g;
  }
  expectColor(r->surface(), 110, 110, kRed, "the square stays on top");
  expectColor(r->surface(), 70, 110, kBlack, "far from the square");
}

TEST_F(Frame, AbsurdTransformsDrawNothingAndHarmNothingElse) {
  addPicture("red.svg", 10, 10);
  const double absurd[] = {0, 1e9, -1e9, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  for (double v : absurd) {
    Clip& bad = addPicture("blue.svg", 400, 200);
    bad.setScale(v);
    bad.setRotation(30);
    Clip& moved = addPicture("blue.svg", v, v);
    moved.setRotation(45);
  }
  auto r = headless(800, 480);
  ASSERT_TRUE(r);
  r->render(*stage);
  expectColor(r->surface(), 15, 15, kRed, "the sound picture");
}

TEST_F(Frame, ScreenshotWritesTheOutputAsPng) {
  addPicture("blue.svg", 0, 0);
  TempDir dir;
  auto r = headless(800, 480);
  ASSERT_TRUE(r);
  r->draw(*stage);
  ASSERT_TRUE(r->screenshot(dir.file("shot.png")));
  SDL_Surface* png = readPng(dir.file("shot.png")).release();
  ASSERT_TRUE(png);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(rgba->w, 800);
  expectColor(rgba, 5, 5, kBlue, "picture");
  expectColor(rgba, 25, 5, kBlack, "background");
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(png);
  std::string why;
  EXPECT_FALSE(r->screenshot(dir.file("no/such/folder/shot.png"), &why));
  EXPECT_FALSE(why.empty());
}

TEST_F(Frame, AnSvgOutsideTheSubsetIsReportedByNameAndDrawsNothing) {
  // The load reads only the size; the first drawing reads the whole file and refuses it, naming it once.
  const std::string path = (dir.path / "with_text.svg").string();
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
                      << R"(<rect width="20" height="20" fill="#f00"/><text>hi</text></svg>)";
  auto cls = std::make_unique<ClipClass>();
  cls->name = "WithText";
  ArtDef art;
  art.file = path;
  std::string why;
  art.picture = Picture::load(path, &why);
  ASSERT_TRUE(art.picture) << why;
  cls->art.push_back(art);
  classes.push_back(std::move(cls));
  add(*classes.back(), 10, 10);
  auto r = headless(100, 60);
  ASSERT_TRUE(r);
  std::vector<std::string> lines;
  r->setLog([&](const std::string& l) { lines.push_back(l); });
  r->render(*stage);
  r->render(*stage);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], path + ": line 1: the element <text> is not supported");
  expectColor(r->surface(), 15, 15, kBlack, "no part of the picture");
}

TEST_F(Frame, AWindowThatGrowsGetsItsArtRasterisedAgain) {
  // SDL's dummy video driver: a window in memory, drawn by the software renderer.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render", 0, 0, 800, 480, SDL_WINDOW_RESIZABLE);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    std::string why;
    auto r = Renderer::forWindow(window, &why);
    ASSERT_TRUE(r) << why;
    addPicture("stripe.svg", 10, 10);
    r->render(*stage);
    r->present();
    SDL_SetWindowSize(window, 1600, 960);
    SDL_PumpEvents();
    r->render(*stage);
    TempDir dir;
    ASSERT_TRUE(r->screenshot(dir.file("window.png"), &why)) << why;
    SDL_Surface* shot = readPng(dir.file("window.png")).release();
    ASSERT_TRUE(shot);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    EXPECT_EQ(argb->w, 1600);
    expectColor(argb, 25, 30, kRed, "the stripe, sharp at the new scale");
    expectColor(argb, 24, 30, kBlack, "left of it");
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// Every pixel of `shot` (ARGB8888) under the picture at output pixel (x, y) against the vector art itself
// rasterised at `scale` and laid over black, within the tolerance of expectColor; counts the misses.
int missesAgainstTheArt(const SDL_Surface* shot, const std::string& file, double scale, int x, int y,
                        std::string* first) {
  std::string why;
  auto pic = loadArt(file);
  SurfacePtr art = rasterise(pic->bytes(), true, scale, &why);
  if (!art) {
    *first = why;
    return -1;
  }
  int misses = 0;
  for (int ay = 0; ay < art->h; ++ay) {
    const auto* row = static_cast<const uint8_t*>(art->pixels) + size_t(ay) * size_t(art->pitch);
    for (int ax = 0; ax < art->w; ++ax) {
      const uint8_t* p = row + ax * 4;
      Rgb want{p[0] * p[3] / 255, p[1] * p[3] / 255, p[2] * p[3] / 255};
      Rgb got = pixel(shot, x + ax, y + ay);
      if (std::abs(got.r - want.r) <= 2 && std::abs(got.g - want.g) <= 2 && std::abs(got.b - want.b) <= 2) continue;
      if (misses++ == 0)
        *first = file + " at " + std::to_string(ax) + "," + std::to_string(ay) + ": " + std::to_string(got.r) + "," +
                 std::to_string(got.g) + "," + std::to_string(got.b) + " for " + std::to_string(want.r) + "," +
                 std::to_string(want.g) + "," + std::to_string(want.b);
    }
  }
  return misses;
}

TEST_F(Frame, AResizedWindowShowsTheArtAsRasterisedAtItsNewScale) {
  // The window drawn on directly: each new size draws the pictures as the vector art at that scale, pixel
  // for pixel (a scaled copy of the old rasterisation would blur the disc's edge and the shades' borders).
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render", 0, 0, 800, 480, SDL_WINDOW_RESIZABLE);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    std::string why;
    auto r = Renderer::forWindow(window, chooseRenderer("software", false), &why);
    ASSERT_TRUE(r) << why;
    addPicture("block.svg", 0, 0);
    addPicture("shades.svg", 200, 100);
    TempDir dir;
    const struct {
      int w, h;
      double scale;
    } sizes[] = {{800, 480, 1}, {1080, 648, 1.35}, {720, 432, 0.9}, {1000, 600, 1.25}, {1600, 960, 2}};
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
      SDL_SetWindowSize(window, size.w, size.h);
      SDL_PumpEvents();
      r->render(*stage);
      ASSERT_TRUE(r->screenshot(dir.file("window.png"), &why)) << why;
      r->present();
      SDL_Surface* png = readPng(dir.file("window.png")).release();
      ASSERT_TRUE(png);
      SDL_Surface* shot = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(png);
      ASSERT_TRUE(shot);
      EXPECT_EQ(shot->w, size.w);
      std::string first;
      EXPECT_EQ(missesAgainstTheArt(shot, "block.svg", size.scale, 0, 0, &first), 0) << first;
      EXPECT_EQ(missesAgainstTheArt(shot, "shades.svg", size.scale, int(std::lround(200 * size.scale)),
                                    int(std::lround(100 * size.scale)), &first),
                0)
          << first;
      SDL_FreeSurface(shot);
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST(Renderer, HeadlessNeedsAPositiveSize) {
  std::string why;
  EXPECT_EQ(Renderer::headless(0, 480, &why), nullptr);
  EXPECT_FALSE(why.empty());
}

// ---------------------------------------------------------------- text

// Text fields in the first font shipped with the game, drawn at 800x480.
class TextFrame : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    for (const auto& e : fs::directory_iterator(BG_ASSET_DIR "/fonts"))
      if (e.path().extension() == ".ttf" && (fontFile.empty() || e.path().filename() < fontFile))
        fontFile = e.path().filename().string();
    ASSERT_FALSE(fontFile.empty()) << "no font in " BG_ASSET_DIR "/fonts";
    std::string why;
    renderer = Renderer::headless(800, 480, &why);
    ASSERT_TRUE(renderer) << why;
  }
  Clip& addText(const std::string& text, TextAlign align, double x, double y) {
    TextDef def;
    def.font = fontFile;
    def.size = 20;
    def.color = 0x00FF00FF;
    def.align = align;
    def.width = 120, def.height = 30;
    Clip* c = stage->root()->addChild(stage->makeText(def, "t" + std::to_string(next++)));
    c->setText(text);
    c->setPos(x, y);
    return *c;
  }
  // Bounding box of the lit pixels within `area`, empty when none.
  Rect litIn(const Rect& area) const {
    int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
    for (int y = int(area.y); y < int(area.y + area.h); ++y)
      for (int x = int(area.x); x < int(area.x + area.w); ++x)
        if (pixel(renderer->surface(), x, y).g > 0)
          l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    return r < 0 ? Rect{} : Rect{double(l), double(t), double(r - l + 1), double(b - t + 1)};
  }

  std::string fontFile;
  std::unique_ptr<Renderer> renderer;
};

TEST_F(TextFrame, TextIsAlignedInItsBox) {
  addText("ii", TextAlign::Left, 0, 0);
  addText("ii", TextAlign::Center, 0, 100);
  addText("ii", TextAlign::Right, 0, 200);
  renderer->render(*stage);
  Rect left = litIn({0, 0, 200, 60}), centre = litIn({0, 100, 200, 60}), right = litIn({0, 200, 200, 60});
  ASSERT_FALSE(left.empty());
  ASSERT_FALSE(centre.empty());
  ASSERT_FALSE(right.empty());
  EXPECT_LT(left.x, 10);
  EXPECT_NEAR(centre.center().x, 60, 4);
  EXPECT_GT(right.x, 100);
  EXPECT_LE(right.x + right.w, 120);
}

TEST_F(TextFrame, TextWrapsToItsWidthAndIsClippedToItsBox) {
  Clip& t = addText("one two three four five six seven eight", TextAlign::Left, 300, 100);
  renderer->render(*stage);
  Rect lit = litIn({280, 80, 300, 200});
  ASSERT_FALSE(lit.empty());
  EXPECT_GE(lit.x, 300);
  EXPECT_LE(lit.x + lit.w, 420);  // wrapped within 120
  EXPECT_LE(lit.y + lit.h, 130);  // the lines past the box height are cut off
  EXPECT_GT(lit.h, 20);           // more than one line shows

  t.setText("");
  renderer->render(*stage);
  EXPECT_TRUE(litIn({280, 80, 300, 200}).empty());
}

TEST_F(TextFrame, AMissingFontIsReportedOnceAndDrawsNothing) {
  std::vector<std::string> lines;
  renderer->setLog([&](const std::string& l) { lines.push_back(l); });
  TextDef def;
  def.font = "no_such_font.ttf";
  Clip* c = stage->root()->addChild(stage->makeText(def, "t"));
  c->setText("hello");
  renderer->render(*stage);
  renderer->render(*stage);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no_such_font.ttf"), std::string::npos);
}

}  // namespace
}  // namespace bg
