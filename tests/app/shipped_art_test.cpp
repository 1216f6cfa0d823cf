// Every picture shipped in assets/art is a picture: the start-up reads only its size, so a file that
// does not rasterise would otherwise show up as a blank on some screen. And every one is placed by a clip:
// a picture no clip names is a part left behind when its clip was redrawn, yet the browser's download
// carries it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/render/raster.h"
#include "tests/game/game_harness.h"

namespace bg::test {
namespace {

TEST(ShippedArt, EveryPictureRasterisesAtItsOwnSizeWithSomethingOpaque) {
  int checked = 0;
  for (const auto& e : std::filesystem::directory_iterator(BG_ASSET_DIR "/art")) {
    if (e.path().extension() != ".svg") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double w = 0, h = 0;
    EXPECT_TRUE(svgSize(bytes, &w, &h)) << e.path() << ": no width and height on its root element";
    std::string why;
    SurfacePtr s = rasterise(bytes, true, 0, &why);
    ASSERT_TRUE(s) << e.path() << ": " << why;
    bool opaque = false;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h && !opaque; ++y)
      for (int x = 0; x < s->w && !opaque; ++x) opaque = px[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] != 0;
    EXPECT_TRUE(opaque) << e.path() << " draws nothing";
    // The mask built for hit tests straight from the rasteriser has the same bits as the drawn pixels.
    AlphaMask m;
    ASSERT_TRUE(svgMask(bytes, &m, &why)) << e.path() << ": " << why;
    ASSERT_EQ(m.width(), s->w) << e.path();
    ASSERT_EQ(m.height(), s->h) << e.path();
    int differ = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        differ += m.at(x, y) != (px[size_t(y) * size_t(s->pitch) + size_t(x) * 4 + 3] >= kOpaqueAlpha);
    EXPECT_EQ(differ, 0) << e.path() << ": pixels whose opacity differs between the mask and the drawing";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(ShippedArt, EveryPictureIsPlacedBySomeClip) {
  GameHarness h;
  ASSERT_EQ(h.run(""), 0) << h.output();
  std::set<std::string> placed;
  for (const auto& [name, cls] : h.host().assets().classes())
    for (const ArtDef& art : cls->art) placed.insert(art.file);
  for (const auto& e : std::filesystem::directory_iterator(BG_ASSET_DIR "/art"))
    EXPECT_TRUE(placed.count(e.path().filename().string())) << e.path() << " is placed by no clip";
}

}  // namespace
}  // namespace bg::test
