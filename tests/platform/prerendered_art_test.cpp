// Pre-rasterised art: which density is taken, the tool that writes the density folders, and the asset
// library loading them in place of the SVG files.
//
// Fixture: an asset folder with a design view of 200x120 whose root class places
//   block.svg   100x100 disc at 0,0          (anti-aliased edge: masks may differ along it)
//   shades.svg  30x10 at opacity 1/0.6/0.3 at 110,10 (straight alpha must survive the PNG)
//   odd.svg     odd_size.svg, 10.5x4 at 110,40      (a fractional design size)
//   corner.svg  corner_bl.svg, 40x40 L at 150,60
//   dots.png    a 5x3 PNG at 10,105                  (copied as it is)
// and art@1x, art@2x written beside art/ by bg_prerender_art.
#include "platform/clip/prerendered_art.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/clip/assets.h"
#include "platform/clip/stage.h"
#include "platform/host/host.h"
#include "platform/render/picture.h"
#include "platform/render/png_file.h"
#include "platform/render/raster.h"
#include "platform/render/renderer.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- which density

TEST(PrerenderedArt, TheLowestDensityAtOrAboveTheScaleIsTakenElseTheHighest) {
  // Each row gives the wanted scale, the densities found and the expected choice. The lists are
  // not all sorted, so the choice may not rest on their order: 1.2 among 2, 1.5 and 1 gives 1.5.
  // An empty list gives 0, which is no density at all.
  struct Case {
    double wanted;
    std::vector<double> present;
    double chosen;
  } cases[] = {
      {1, {1, 2, 3}, 1},   {2, {3, 1, 2}, 2},    {3, {1, 2, 3}, 3},
      {1.5, {1, 2, 3}, 2}, {2.25, {1, 2, 3}, 3}, {2.0000000001, {1, 2, 3}, 2},  // rounding noise
      {0.5, {1, 2, 3}, 1}, {4, {1, 2, 3}, 3},    {0, {1, 2, 3}, 3},             // 0: the highest
      {1, {3}, 3},         {5, {2}, 2},          {1.2, {2, 1.5, 1}, 1.5},
      {2, {}, 0},
  };
  // Exact equality holds for these doubles because the answer is one of the listed densities or 0,
  // not a computed value.
  for (const auto& c : cases) EXPECT_EQ(chooseDensity(c.wanted, c.present), c.chosen) << c.wanted;
}

TEST(PrerenderedArt, FolderNamesCarryTheDensity) {
  EXPECT_EQ(densityFolderName(2), "art@2x");
  EXPECT_EQ(densityFolderName(1.5), "art@1.5x");
  struct Case {
    const char* name;
    double density;
  } cases[] = {{"art@1x", 1},         {"art@2x", 2},  {"art@1.5x", 1.5}, {"art@16x", 16}, {"art@17x", 0},
               {"art@0x", 0},         {"art@-1x", 0}, {"art@x", 0},      {"art@2", 0},    {"art@2xx", 0},
               {"art@2x.partial", 0}, {"art2x", 0},   {"art@nanx", 0}};
  for (const auto& c : cases) EXPECT_EQ(densityOfFolder(c.name), c.density) << c.name;
}

// Without the option the scale stays 0 and parsing succeeds, but an explicit 0 is refused. A
// missing value, trailing letters, a negative number and 17 are refused too.
TEST(PrerenderedArt, TheHostTakesTheArtScaleFromTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    double scale;
  } cases[] = {
      {{"--art-scale", "2"}, true, 2},
      {{"--art-scale", "2.625"}, true, 2.625},
      {{}, true, 0},
      {{"--art-scale", "0"}, false, 0},
      {{"--art-scale", "-1"}, false, 0},
      {{"--art-scale", "2x"}, false, 0},
      {{"--art-scale", "17"}, false, 0},
      {{"--art-scale"}, false, 0},
  };
  for (const auto& c : cases) {
    // The first word stands where the program's name goes, so the row without arguments still
    // passes one entry.
    std::vector<std::string> words = {"bramblegate"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must be complete by now: adding
    // to it later could move the strings and leave argv dangling.
    for (auto& w : words) argv.push_back(w.data());
    HostOptions opt;
    bool help = false;
    std::string why;
    EXPECT_EQ(parseOptions(int(argv.size()), argv.data(), opt, help, &why), c.ok) << words.back() << ": " << why;
    // A refused command line promises nothing about the scale, so the 0 in those rows is only a
    // filler.
    if (c.ok) {
      EXPECT_EQ(opt.artScale, c.scale) << words.back();
    }
  }
}

// ---------------------------------------------------------------- the tool

#ifdef BG_PRERENDER_TOOL

std::vector<uint8_t> readBytes(const fs::path& p) {
  // Binary mode keeps the bytes unaltered for the exact comparisons below. A file that can't be
  // opened gives an empty vector, not an error.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolRun {
  // Stays -1 when the tool could not be started or did not end by a normal exit, for instance when
  // a signal killed it.
  int status = -1;
  std::string output;  // standard output and error
};

ToolRun runTool(const std::string& args) {
  ToolRun r;
  // The command goes through the shell, which splits args at spaces. Only standard output reaches
  // the pipe, so standard error is joined to it to catch the tool's messages.
  FILE* p = popen((std::string(BG_PRERENDER_TOOL) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  // The loop above has read to the end of the output, so the tool can't be stuck on a full pipe
  // while pclose waits for it.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The asset folder of the drawing above; SetUp runs the tool on it for 1x and 2x.
class Prerendered : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/bg-prerender-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "art");
    fs::create_directories(dir / "clips");
    const std::pair<const char*, const char*> copies[] = {{"block.svg", "block.svg"},
                                                          {"shades.svg", "shades.svg"},
                                                          {"odd_size.svg", "odd.svg"},
                                                          {"corner_bl.svg", "corner.svg"}};
    for (const auto& [from, to] : copies) fs::copy_file(fs::path(BG_FIXTURE_DIR) / "art" / from, dir / "art" / to);
    SurfacePtr dots(SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_RGBA32));
    for (int i = 0; i < 15; ++i) static_cast<uint32_t*>(dots->pixels)[i] = i % 2 ? 0xFF00FF00u : 0x80FF0000u;
    ASSERT_TRUE(writePng(dots.get(), (dir / "art/dots.png").c_str(), nullptr));
    std::ofstream(dir / "clips/stage.json") << R"({"width": 200, "height": 120, "root": "Root"})";
    std::ofstream(dir / "clips/root.json") << R"({"classes": {"Root": {"art": [
        {"picture": "block.svg"}, {"picture": "shades.svg", "x": 110, "y": 10},
        {"picture": "odd.svg", "x": 110, "y": 40}, {"picture": "corner.svg", "x": 150, "y": 60},
        {"picture": "dots.png", "x": 10, "y": 105, "scaleX": 4, "scaleY": 4}]}}})";
    ToolRun r = tool("1 2");
    ASSERT_EQ(r.status, 0) << r.output;
  }
  void TearDown() override { fs::remove_all(dir); }

  ToolRun tool(const std::string& densities) {
    return runTool("-j 2 " + (dir / "art").string() + " " + dir.string() + " " + densities);
  }
  // The library loaded from the SVG files, or pre-rasterised for `scale`.
  bool load(AssetLibrary& lib, double scale, AssetError* err) {
    // The choice of density has to be made before load. A scale of 0 skips it and leaves the
    // library on the SVG files.
    if (scale > 0) lib.usePrerenderedArt(scale);
    return lib.load(dir.string(), code, err);
  }
  // Needs a library that has loaded, since the result of find is used unchecked; an index past the
  // art list throws.
  const Picture& picture(const AssetLibrary& lib, size_t i) { return *lib.find("Root")->art.at(i).picture; }

  fs::path dir;
  CodeClasses code;
};

// The pictures the tool rasterises. dots.png is left out because it is copied and gets checked
// separately.
const char* const kSvgs[] = {"block.svg", "shades.svg", "odd.svg", "corner.svg"};

TEST_F(Prerendered, TheToolWritesTheRasteriserPixelsTheSizesAndTheOtherPicturesAsTheyAre) {
  for (double d : {1.0, 2.0}) {
    fs::path folder = dir / densityFolderName(d);
    nlohmann::json sizes = nlohmann::json::parse(std::ifstream(folder / kArtManifest));
    for (const char* name : kSvgs) {
      std::vector<uint8_t> svg = readBytes(dir / "art" / name);
      std::string why;
      auto pic = Picture::load((dir / "art" / name).string(), &why);
      ASSERT_TRUE(pic) << why;
      // The manifest holds design sizes, not pixel sizes, so both folders carry the same numbers:
      // block.svg is 100 by 100 even where its PNG is 200 by 200.
      EXPECT_EQ(sizes[name], nlohmann::json::array({pic->width(), pic->height()})) << name;
      SurfacePtr want = rasterise(svg, true, d, &why);
      std::string png = std::string(name).substr(0, std::string(name).size() - 4) + ".png";
      SurfacePtr got = rasterise(readBytes(folder / png), false, 0, &why);
      ASSERT_TRUE(want && got) << name << ": " << why;
      ASSERT_EQ(got->w, want->w) << name;
      ASSERT_EQ(got->h, want->h) << name;
      int differ = 0;
      // Rows are compared one at a time over width times 4 bytes, because the two surfaces may
      // have different pitches and the padding between rows has no defined content.
      for (int y = 0; y < want->h; ++y)
        differ += std::memcmp(static_cast<uint8_t*>(got->pixels) + y * got->pitch,
                              static_cast<uint8_t*>(want->pixels) + y * want->pitch, size_t(want->w) * 4) != 0;
      EXPECT_EQ(differ, 0) << name << " at " << d << "x: rows whose pixels differ from the rasteriser's";
    }
    EXPECT_EQ(readBytes(folder / "dots.png"), readBytes(dir / "art/dots.png"));
    EXPECT_FALSE(sizes.contains("dots.png"));
  }
}

TEST_F(Prerendered, ARunOnUnchangedArtWritesNothingAndAChangeRebuilds) {
  auto written = fs::last_write_time(dir / "art@2x/block.png");
  ToolRun again = tool("1 2");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_NE(again.output.find("art@1x: up to date"), std::string::npos) << again.output;
  EXPECT_NE(again.output.find("art@2x: up to date"), std::string::npos) << again.output;
  EXPECT_EQ(fs::last_write_time(dir / "art@2x/block.png"), written);

  // A picture gone from the art is gone from the folder too: the folder is rebuilt whole.
  fs::remove(dir / "art/corner.svg");
  // Only the 2x folder is asked for, so the checks below look at that one alone.
  ToolRun changed = tool("2");
  ASSERT_EQ(changed.status, 0) << changed.output;
  EXPECT_EQ(changed.output.find("up to date"), std::string::npos) << changed.output;
  EXPECT_FALSE(fs::exists(dir / "art@2x/corner.png"));
  EXPECT_FALSE(nlohmann::json::parse(std::ifstream(dir / "art@2x" / kArtManifest)).contains("corner.svg"));
}

TEST_F(Prerendered, ABadPictureOrCommandLineFailsTheToolAndKeepsTheLastGoodFolder) {
  // One unreadable picture must fail the whole run. The folders SetUp made stay usable, and no
  // half-written folder remains beside them.
  fs::copy_file(fs::path(BG_FIXTURE_DIR) / "art/not_a_picture.svg", dir / "art/broken.svg");
  ToolRun r = tool("1 2");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("broken.svg"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir / "art@2x/block.png"));
  EXPECT_FALSE(fs::exists(dir / "art@2x.partial"));
  fs::remove(dir / "art/broken.svg");

  std::ofstream(dir / "art/block.png") << "x";  // would land on block.svg's picture
  r = tool("1");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("both become block.png"), std::string::npos) << r.output;
  fs::remove(dir / "art/block.png");

  const std::string art = (dir / "art").string(), out = dir.string();
  // In order: no density, density zero, a density that is no plain number, no jobs, a job count
  // far out of range, and an art folder that does not exist.
  const std::string bad[] = {art + " " + out,
                             art + " " + out + " 0",
                             art + " " + out + " 2x",
                             "-j 0 " + art + " " + out + " 1",
                             "-j 1e300 " + art + " " + out + " 1",
                             (dir / "none").string() + " " + out + " 1"};
  for (const auto& args : bad) {
    // Called directly and not through tool(), which would add its own -j and folders to the line.
    ToolRun b = runTool(args);
    EXPECT_NE(b.status, 0) << args;
    EXPECT_NE(b.output.find("bg_prerender_art: "), std::string::npos) << args << ": " << b.output;
  }
}

// ---------------------------------------------------------------- loading it

TEST_F(Prerendered, PicturesLoadWithTheSvgDesignSizesAndNearlyTheSameMasks) {
  AssetLibrary svg, pre;
  AssetError err;
  ASSERT_TRUE(load(svg, 0, &err)) << err.text();
  for (size_t i = 0; i < 5; ++i) picture(svg, i).mask();  // an SVG's file is read when first used
  fs::remove_all(dir / "art");                            // the pre-rasterised library must not need it
  ASSERT_TRUE(load(pre, 2, &err)) << err.text();
  EXPECT_EQ(svg.artDensity(), 0);
  EXPECT_EQ(pre.artDensity(), 2);
  for (size_t i = 0; i < 5; ++i) {
    const Picture &a = picture(svg, i), &b = picture(pre, i);
    EXPECT_EQ(b.width(), a.width()) << a.path();
    EXPECT_EQ(b.height(), a.height()) << a.path();
    ASSERT_EQ(b.mask().width(), a.mask().width()) << a.path();
    ASSERT_EQ(b.mask().height(), a.mask().height()) << a.path();
    // Sampled at a density of 2 the anti-aliased edge may fall either way; the rest is the same.
    int differ = 0, total = a.mask().width() * a.mask().height();
    for (int y = 0; y < a.mask().height(); ++y)
      for (int x = 0; x < a.mask().width(); ++x) differ += a.mask().at(x, y) != b.mask().at(x, y);
    EXPECT_LE(differ, total / 50) << a.path() << ": mask pixels that differ";
  }
  EXPECT_TRUE(picture(pre, 1).opaqueAt(15, 5));   // opacity 0.6
  EXPECT_FALSE(picture(pre, 1).opaqueAt(25, 5));  // opacity 0.3
}

// The view drawn headless at `w` x `h` output pixels.
SurfacePtr draw(const AssetLibrary& lib, int w, int h) {
  Scheduler scheduler(lib.settings().rate);
  Stage stage(const_cast<AssetLibrary&>(lib), scheduler);
  stage.buildRoot();
  std::string why;
  auto r = Renderer::headless(w, h, &why);
  // ASSERT can't be used in a function that returns a value, so the failure is recorded here and
  // the null result stops the caller at its own ASSERT.
  EXPECT_TRUE(r) << why;
  if (!r) return nullptr;
  stage.markDirty();
  r->render(stage);
  // The converted copy outlives the renderer, which ends with this function, and fixes the byte
  // order to R, G, B, A for the comparison by channel.
  return SurfacePtr(SDL_ConvertSurfaceFormat(r->surface(), SDL_PIXELFORMAT_RGBA32, 0));
}

TEST_F(Prerendered, TheViewDrawsAsItDoesFromTheSvgArt) {
  AssetLibrary svg;
  AssetError err;
  ASSERT_TRUE(load(svg, 0, &err)) << err.text();
  struct Case {
    double scale;      // output pixels a design pixel, and the art asked for
    int maxMeanDiff;   // mean difference over all channels, in 1/100 of a level
    int maxFarPixels;  // pixels with a channel more than 48 levels away
  } cases[] = {
      {2, 0, 0},      // the 2x art at 2x: the very pixels
      {1, 0, 0},      // the 1x art at 1x
      {1.5, 50, 10},  // the 2x art shrunk: edges soften a little
  };
  for (const auto& c : cases) {
    AssetLibrary pre;
    ASSERT_TRUE(load(pre, c.scale, &err)) << err.text();
    // At 1.5 the view is 300 by 180 pixels. With only 1x and 2x on disk the 2x art is taken and
    // drawn at three quarters of its size.
    int w = int(200 * c.scale), h = int(120 * c.scale);
    SurfacePtr a = draw(svg, w, h), b = draw(pre, w, h);
    ASSERT_TRUE(a && b);
    long sum = 0;
    int far = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* pa = static_cast<uint8_t*>(a->pixels) + y * a->pitch + x * 4;
        const uint8_t* pb = static_cast<uint8_t*>(b->pixels) + y * b->pitch + x * 4;
        int most = 0;
        // Only the three colour channels count, not alpha. The largest of their differences
        // decides whether the pixel is far off, so a pixel counts at most once.
        for (int k = 0; k < 3; ++k) sum += std::abs(pa[k] - pb[k]), most = std::max(most, std::abs(pa[k] - pb[k]));
        far += most > 48;
      }
    // The sum is scaled by 100 before the whole-number division to keep hundredths of a level. At
    // 1.5x there are 162000 channel values, so a sum of 81000 gives exactly the limit of 50.
    EXPECT_LE(sum * 100 / (long(w) * h * 3), c.maxMeanDiff) << c.scale << "x";
    EXPECT_LE(far, c.maxFarPixels) << c.scale << "x";
  }
}

TEST_F(Prerendered, APngDamagedInsideDrawsAsNothingAndIsReported) {
  // Only the header and the end are read at load (a file cut short is refused then); the pixels between are
  // decoded when the picture is first drawn.
  std::vector<uint8_t> png = readBytes(dir / "art@1x/block.png");
  constexpr size_t kHeaderAndIhdr = 33, kIend = 12;
  ASSERT_GT(png.size(), kHeaderAndIhdr + kIend);
  std::fill(png.begin() + kHeaderAndIhdr, png.end() - kIend, uint8_t{0xA5});
  std::ofstream(dir / "art@1x/block.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), long(png.size()));
  AssetLibrary lib;
  AssetError err;
  ASSERT_TRUE(load(lib, 1, &err)) << err.text();
  Scheduler scheduler(lib.settings().rate);
  Stage stage(lib, scheduler);
  stage.buildRoot();
  std::string why;
  auto r = Renderer::headless(200, 120, &why);
  ASSERT_TRUE(r) << why;
  std::vector<std::string> logged;
  r->setLog([&](const std::string& line) { logged.push_back(line); });
  stage.markDirty();
  r->render(stage);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("block.png"), std::string::npos) << logged[0];
  EXPECT_FALSE(picture(lib, 0).opaqueAt(50, 50));
  EXPECT_TRUE(picture(lib, 3).opaqueAt(5, 35));  // the L beside it is drawn and tested as before
}

TEST_F(Prerendered, ADamagedFolderIsALoadErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;  // given the 2x folder
    const char* named;                            // in the error's text
  } cases[] = {
      {"manifest not JSON", [](const fs::path& f) { std::ofstream(f / kArtManifest) << "{\"block.svg\": [100"; },
       "sizes.json"},
      {"manifest not an object", [](const fs::path& f) { std::ofstream(f / kArtManifest) << "[]"; }, "sizes.json"},
      {"a size not [w, h]",
       [](const fs::path& f) { std::ofstream(f / kArtManifest) << R"({"block.svg": [100, "100"]})"; }, "block.svg"},
      {"manifest gone", [](const fs::path& f) { fs::remove(f / kArtManifest); }, "sizes.json"},
      {"a picture missing from the manifest",
       [](const fs::path& f) { std::ofstream(f / kArtManifest) << R"({"block.svg": [100, 100]})"; }, "shades.svg"},
      {"a PNG missing", [](const fs::path& f) { fs::remove(f / "odd.png"); }, "odd.png"},
      {"a PNG of another density",
       [](const fs::path& f) {
         // The 1x corner is 40 pixels wide where the manifest's design size calls for 80 at 2x.
         // Without overwrite_existing the copy would fail on the file already there.
         fs::copy_file(f.parent_path() / "art@1x/corner.png", f / "corner.png", fs::copy_options::overwrite_existing);
       },
       "corner.png"},
      {"a PNG that is not one", [](const fs::path& f) { std::ofstream(f / "shades.png") << "<svg/>"; }, "shades.png"},
      {"no density folder", [](const fs::path& f) { fs::remove_all(f.parent_path() / "art@1x"), fs::remove_all(f); },
       "art@<density>x"},
  };
  for (const auto& c : cases) {
    fs::path work = dir.string() + "-case";
    fs::remove_all(work);
    // Each case damages a fresh copy, so faults don't add up. The copy includes the intact art
    // folder, which shows that the library reports the error and does not fall back to the SVG
    // files.
    fs::copy(dir, work, fs::copy_options::recursive);
    c.damage(work / "art@2x");
    AssetLibrary lib;
    lib.usePrerenderedArt(2);
    AssetError err;
    EXPECT_FALSE(lib.load(work.string(), code, &err)) << c.what;
    // The text must name the file or picture at fault, so that the message alone tells what to
    // rebuild.
    EXPECT_NE(err.text().find(c.named), std::string::npos) << c.what << ": " << err.text();
    fs::remove_all(work);
  }
}

#endif  // BG_PRERENDER_TOOL

}  // namespace
}  // namespace bg::test
