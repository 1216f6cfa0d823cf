/*
 * Loads pictures from one folder of ready-made PNGs, picked by pixel density. `open` turns the
 * folder names into densities, lets `chooseDensity` pick one and reads that folder's size
 * manifest. `load` then works from the folder, density and sizes that `open` stored, so `open` has
 * to succeed first. SVG names are mapped to a PNG plus a manifest size, while other names are
 * loaded straight from the folder.
 */
#include "platform/clip/prerendered_art.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/clip/assets.h"
#include "platform/core/asset_file.h"
#include "platform/core/decimal.h"
#include "platform/render/picture.h"
#include "platform/render/raster.h"

namespace bg {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "art@", kSuffix = "x";
// A scale read from a float computation (a window's pixels over the design view) may miss a density by a
// rounding error: 2.0000000001 still takes the 2x art.
constexpr double kScaleSlack = 1e-6;
// Longest sizes.json read: thousands of pictures' entries take well under this.
constexpr size_t kMaxManifestBytes = size_t(16) << 20;

bool isSvgName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string ext(name.substr(name.size() - 4));
  // The cast matters: `std::tolower` is undefined for negative values, which bytes of a non-ASCII
  // name can be where `char` is signed.
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

}  // namespace

std::string densityFolderName(double d) {
  return std::string(kPrefix) + decimalText(d) + std::string(kSuffix);  // "art@2x", "art@1.5x"
}

double densityOfFolder(std::string_view name) {
  // The length test refuses "art@x", which has no number between prefix and suffix; "art@2x"
  // leaves "2".
  if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
    return 0;
  std::string_view num = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  double d = 0;
  // Written as a negated range so that NaN is refused too.
  if (!parseDecimal(num, &d) || !(d > 0 && d <= kMaxArtDensity)) return 0;
  return d;
}

double chooseDensity(double wanted, const std::vector<double>& present) {
  if (present.empty()) return 0;
  double highest = *std::max_element(present.begin(), present.end());
  if (!(wanted > 0)) return highest;
  double best = 0;
  // The order of `present` does not matter. With 1, 2 and 3 present, a wanted 1.5 gives 2, and a
  // wanted 4 finds nothing high enough and falls back to 3.
  for (double d : present)
    if (d >= wanted * (1 - kScaleSlack) && (best == 0 || d < best)) best = d;
  return best > 0 ? best : highest;
}

bool PrerenderedArt::open(const std::string& dir, double wanted, AssetError* error) {
  std::vector<std::pair<double, fs::path>> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (double d = densityOfFolder(e.path().filename().string()); d > 0 && e.is_directory(ec))
      found.emplace_back(d, e.path());
  // Directory order is unspecified, so sorting by path settles which folder wins when two names
  // parse to the same density.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  if (found.empty()) {
    *error = {dir, "", "", "no pre-rasterised art (no art@<density>x folder)"};
    return false;
  }
  std::vector<double> densities;
  for (const auto& f : found) densities.push_back(f.first);
  density_ = chooseDensity(wanted, densities);
  // Exact comparison of doubles works here because `density_` is a copy of one of the values in
  // `found`, so the search always succeeds.
  folder_ =
      std::find_if(found.begin(), found.end(), [&](const auto& f) { return f.first == density_; })->second.string();

  std::string manifest = (fs::path(folder_) / kArtManifest).string();
  auto fail = [&](const std::string& field, const std::string& why) {
    *error = {manifest, "", field, why};
    return false;
  };
  std::vector<uint8_t> text;
  std::string why;
  if (!readAssetFile(manifest, kMaxManifestBytes, &text, &why)) return fail("", why);
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return fail("", std::string("is not valid JSON: ") + e.what());
  }
  if (!doc.is_object()) return fail("", "must be an object of \"NAME.svg\": [width, height]");
  sizes_.clear();
  for (const auto& [name, size] : doc.items()) {
    // The type is tested first because `get<double>` throws on a non-number, and this loop is
    // outside the `try` above.
    auto side = [](const nlohmann::json& v) {
      return v.is_number() && v.get<double>() > 0 && v.get<double>() <= kMaxPictureSide;
    };
    if (!size.is_array() || size.size() != 2 || !side(size[0]) || !side(size[1]))
      return fail(name, "must be [width, height], each from 0 to " + std::to_string(kMaxPictureSide));
    sizes_.emplace(name, std::make_pair(size[0].get<double>(), size[1].get<double>()));
  }
  return true;
}

std::shared_ptr<Picture> PrerenderedArt::load(const std::string& name, std::string* error) const {
  if (!isSvgName(name)) return Picture::load((fs::path(folder_) / name).string(), error);
  // The extension test ignores case but this lookup does not: "A.SVG" needs a manifest key spelled
  // the same way.
  auto it = sizes_.find(name);
  if (it == sizes_.end()) {
    *error = (fs::path(folder_) / kArtManifest).string() + ": no size for '" + name + "'";
    return nullptr;
  }
  // `isSvgName` guarantees the four characters cut here: "btn.svg" becomes "btn.png".
  std::string png = (fs::path(folder_) / (name.substr(0, name.size() - 4) + ".png")).string();
  return Picture::loadRaster(png, it->second.first, it->second.second, density_, error);
}

}  // namespace bg
