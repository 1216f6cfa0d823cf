#pragma once
// Pre-rasterised art: the SVG pictures of art/ drawn ahead of time at a few densities, for a build that
// cannot rasterise SVG (the browser). Each density is a folder "art@<d>x" holding NAME.png for every
// NAME.svg, the other pictures as they are, and sizes.json: {"NAME.svg": [w, h], ...}, each SVG's design
// size. tools/bg_prerender_art writes them; the asset library loads one of them in place of art/.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bg {

class Picture;
struct AssetError;

/// The manifest of a density folder: each SVG's design size.
inline constexpr const char* kArtManifest = "sizes.json";
/// Densities a folder may name (pixels a design pixel).
inline constexpr double kMaxArtDensity = 16;

/// The folder name for density `d`: "art@2x", "art@1.5x".
std::string densityFolderName(double d);
/// The density a folder name gives, or 0 when it is not "art@<d>x" with 0 < d <= kMaxArtDensity.
double densityOfFolder(std::string_view name);
/// Which of the densities `present` to load for `wanted` output pixels a design pixel: the lowest at or above
/// it, so art is never upscaled more than needed, else the highest; `wanted` <= 0 takes the highest. 0 when
/// none is present.
double chooseDensity(double wanted, const std::vector<double>& present);

/// One density of pre-rasterised art, chosen among the "art@<d>x" folders of a folder.
class PrerenderedArt {
 public:
  /// Finds the density folders in `dir`, takes the one chooseDensity picks for `wanted` and reads its
  /// manifest. False with `error` (naming the folder or the manifest) when there is none or it is damaged.
  bool open(const std::string& dir, double wanted, AssetError* error);
  /// Pixels a design pixel of the chosen folder.
  double density() const { return density_; }
  /// The chosen folder.
  const std::string& folder() const { return folder_; }
  /// Picture `name` as a clip file names it: an SVG from its PNG at the manifest's design size, any other
  /// picture as it is. Nullptr and a reason naming the file on failure.
  std::shared_ptr<Picture> load(const std::string& name, std::string* error) const;

 private:
  std::string folder_;
  double density_ = 0;
  std::map<std::string, std::pair<double, double>, std::less<>> sizes_;
};

}  // namespace bg
