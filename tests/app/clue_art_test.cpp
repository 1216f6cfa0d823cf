// Clues drawn twice, in the scene and in its close-up, must say the same thing: the signpost of scene 3
// shows the Arrow lock's arrows and numbering dots in both, and no digit a player could take for a code.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace bg::test {
namespace {

std::string art(const std::string& name) {
  std::ifstream in(std::string(BG_ASSET_DIR) + "/art/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What a signpost picture says, sign by sign from the top: the arrow's turn (0 right, 180 left) and the
// number of dots on the sign.
struct Sign {
  int turn = -1;
  int dots = 0;
  bool operator==(const Sign&) const = default;
  friend void PrintTo(const Sign& s, std::ostream* os) { *os << "{turn " << s.turn << ", " << s.dots << " dots}"; }
};

std::vector<Sign> readSigns(const std::string& svg) {
  std::vector<Sign> signs;
  std::vector<std::pair<double, double>> rows;  // each sign's top and bottom
  static const std::regex board(R"re(<polygon points="([^"]+)")re");
  static const std::regex arrow(
      R"re(<path d="M-8 -3.5[^"]*" transform="translate\([-\d.]+ ([-\d.]+)\) rotate\((\d+)\))re");
  static const std::regex dot(R"re(<circle cx="[-\d.]+" cy="([-\d.]+)" r="[\d.]+" fill="#8a4b16")re");
  for (std::sregex_iterator m(svg.begin(), svg.end(), board), end; m != end; ++m) {
    std::istringstream pts(std::regex_replace((*m)[1].str(), std::regex(","), " "));
    double x = 0, y = 0, top = 1e9, bottom = -1e9;
    while (pts >> x >> y) top = std::min(top, y), bottom = std::max(bottom, y);
    rows.emplace_back(top, bottom);
    signs.emplace_back();
  }
  auto row = [&](double y) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (y >= rows[i].first && y <= rows[i].second) return int(i);
    return -1;
  };
  for (std::sregex_iterator m(svg.begin(), svg.end(), arrow), end; m != end; ++m)
    if (int r = row(std::stod((*m)[1].str())); r >= 0) signs[size_t(r)].turn = std::stoi((*m)[2].str());
  for (std::sregex_iterator m(svg.begin(), svg.end(), dot), end; m != end; ++m)
    if (int r = row(std::stod((*m)[1].str())); r >= 0) ++signs[size_t(r)].dots;
  return signs;
}

TEST(ClueArt, TheSignpostInTheSceneDrawsWhatItsCloseUpDrawsAndNoDigit) {
  const std::string scene = art("box16.svg"), closeUp = art("view16.svg");
  std::vector<Sign> seen = readSigns(closeUp);
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NE(seen[i].turn, -1) << "sign " << i + 1 << " of the close-up has its arrow";
    EXPECT_EQ(seen[i].dots, int(i) + 1) << "the dots number the signs";
  }
  EXPECT_EQ(readSigns(scene), seen) << "the scene's signpost shows the close-up's arrows and dots";
  // Digits were drawn as open strokes (fill none) or as text; the signpost has neither.
  EXPECT_EQ(scene.find("<text"), std::string::npos);
  EXPECT_EQ(scene.find("fill=\"none\""), std::string::npos) << "a stroked glyph on the scene's signpost";
}

}  // namespace
}  // namespace bg::test
