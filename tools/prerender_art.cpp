// bg_prerender_art [-j N] [--level L] ART_DIR OUT_DIR DENSITY...
//
// Rasterises every NAME.svg of ART_DIR ahead of time for a build without an SVG rasteriser: for each
// density d it writes OUT_DIR/art@<d>x/ holding NAME.png (the pixels the game's own rasteriser draws at d
// pixels a design pixel, straight alpha), every other file of ART_DIR as it is, and sizes.json giving each
// SVG's design size. Files are rasterised on N threads (default: one a core). A density folder whose inputs
// have not changed since it was written (sources.hash) is left alone; one that is rebuilt is written beside
// it and swapped in whole, so a failed run leaves the last good folder. A bad picture fails the run, named.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/clip/prerendered_art.h"
#include "platform/core/decimal.h"
#include "platform/render/picture.h"
#include "platform/render/raster.h"
#include "tools/png_writer.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHashFile = "sources.hash";
constexpr const char* kPartialSuffix = ".partial";
// Changes whenever the tool writes different files from the same inputs, so old folders are rebuilt.
constexpr const char* kFormat = "bg_prerender_art 1";
// libdeflate's level 6: level 9 saves 0.3% at twice the time, level 12 8% at ten times.
constexpr int kDefaultLevel = 6;
constexpr int kMaxJobs = 256;

// One file of the art folder.
struct Input {
  std::string name;  // path inside the art folder, with '/'
  fs::path path;
  std::vector<uint8_t> bytes;
  bool svg = false;
  double w = 0, h = 0;  // an SVG's design size
  std::string out;      // its file name in a density folder
};

// A density folder to write.
struct Target {
  double density = 0;
  fs::path folder, partial;
  std::string hash;
};

struct Options {
  fs::path artDir, outDir;
  std::vector<double> densities;
  int jobs = 0;
  int level = kDefaultLevel;
};

// Sets `error` and returns false.
bool failWith(std::string* error, std::string why) {
  *error = std::move(why);
  return false;
}

bool isSvg(const fs::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".svg";
}

bool readFile(const fs::path& p, std::vector<uint8_t>* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeFile(const fs::path& p, const void* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out.flush());
}

// FNV-1a, 64 bits: stable from run to run and machine to machine, which std::hash need not be.
struct Hash {
  uint64_t h = 0xcbf29ce484222325ULL;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  }
  void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with its terminator: "ab","c" != "a","bc"
  std::string hex() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

bool parseArgs(int argc, char** argv, Options* o, std::string* error) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-j" || a == "--level") {
      bool jobs = a == "-j";
      int lo = jobs ? 1 : kMinPngLevel, hi = jobs ? kMaxJobs : kMaxPngLevel;
      double v = 0;
      // The range is checked before the conversion to int, which a huge number would overflow.
      if (i + 1 >= argc || !parseDecimal(argv[++i], &v) || !(v >= lo && v <= hi) || v != std::floor(v))
        return failWith(error, a + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      (jobs ? o->jobs : o->level) = int(v);
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() < 3) {
    *error = "usage: bg_prerender_art [-j N] [--level L] ART_DIR OUT_DIR DENSITY...";
    return false;
  }
  o->artDir = rest[0];
  o->outDir = rest[1];
  for (size_t i = 2; i < rest.size(); ++i) {
    double d = 0;
    if (!parseDecimal(rest[i], &d) || !(d > 0) || densityOfFolder(densityFolderName(d)) != d) {
      *error =
          "a density is a number above 0 and up to " + std::to_string(int(kMaxArtDensity)) + ", not '" + rest[i] + "'";
      return false;
    }
    if (std::find(o->densities.begin(), o->densities.end(), d) == o->densities.end()) o->densities.push_back(d);
  }
  if (o->jobs == 0) o->jobs = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMaxJobs)));
  return true;
}

// Every file of the art folder, in name order, read, with each SVG's design size as the game takes it.
bool readInputs(const fs::path& dir, std::vector<Input>* inputs, std::string* error) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return failWith(error, dir.string() + ": not a folder");
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().filename().string().starts_with(".")) continue;
    Input in;
    in.path = it->path();
    in.name = fs::relative(it->path(), dir).generic_string();
    in.svg = isSvg(in.path);
    in.out = in.svg ? in.name.substr(0, in.name.size() - 4) + ".png" : in.name;
    inputs->push_back(std::move(in));
  }
  if (ec) return failWith(error, dir.string() + ": " + ec.message());
  std::sort(inputs->begin(), inputs->end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  std::map<std::string, const Input*> outputs;
  for (Input& in : *inputs) {
    if (!readFile(in.path, &in.bytes)) return failWith(error, in.path.string() + ": cannot read the file");
    if (in.svg) {
      // The design size the game gives the SVG when it loads it.
      std::string why;
      auto pic = Picture::load(in.path.string(), &why);
      if (!pic) return failWith(error, why);
      in.w = pic->width(), in.h = pic->height();
    }
    if (in.out == kArtManifest || in.out == kHashFile)
      return failWith(error, in.path.string() + ": the name is taken by the tool's own file");
    auto [at, fresh] = outputs.emplace(in.out, &in);
    if (!fresh)
      return failWith(error, in.path.string() + " and " + at->second->path.string() + " both become " + in.out);
  }
  return true;
}

// What a density folder is made from: the inputs, the density, the rasteriser and this tool's format.
std::string sourcesHash(const std::vector<Input>& inputs, double density, int level) {
  Hash h;
  h.add(kFormat);
  h.add(svgRasteriserVersion());
  h.add(densityFolderName(density));
  h.add(std::to_string(level));
  for (const Input& in : inputs) {
    h.add(in.name);
    uint64_t n = in.bytes.size();
    h.add(&n, sizeof n);
    h.add(in.bytes.data(), in.bytes.size());
  }
  return h.hex();
}

bool upToDate(const Target& t, const std::vector<Input>& inputs) {
  std::vector<uint8_t> kept;
  if (!readFile(t.folder / kHashFile, &kept) || std::string(kept.begin(), kept.end()) != t.hash) return false;
  std::error_code ec;
  return std::all_of(inputs.begin(), inputs.end(),
                     [&](const Input& in) { return fs::exists(t.folder / in.out, ec); }) &&
         fs::exists(t.folder / kArtManifest, ec);
}

// Writes one input into one target's partial folder; false with a reason naming the file.
bool writeOne(const Input& in, const Target& t, int level, uint64_t* bytesOut, std::string* error) {
  fs::path dst = t.partial / in.out;
  std::error_code ec;
  fs::create_directories(dst.parent_path(), ec);
  std::vector<uint8_t> png;
  const std::vector<uint8_t>* data = &in.bytes;
  if (in.svg) {
    std::string why;
    SurfacePtr s = rasterise(in.bytes, true, t.density, &why);
    if (!s) return failWith(error, in.path.string() + ": " + why);
    png = encodePng(*s, level, &why);
    if (png.empty()) return failWith(error, in.path.string() + ": " + why);
    data = &png;
  }
  if (!writeFile(dst, data->data(), data->size())) return failWith(error, dst.string() + ": cannot write the file");
  *bytesOut = data->size();
  return true;
}

std::string manifest(const std::vector<Input>& inputs) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const Input& in : inputs)
    if (in.svg) doc[in.name] = {in.w, in.h};
  return doc.dump() + "\n";
}

int run(int argc, char** argv) {
  Options opt;
  std::string error;
  auto fail = [&](const std::string& why) {
    std::cerr << "bg_prerender_art: " << why << '\n';
    return 1;
  };
  if (!parseArgs(argc, argv, &opt, &error)) return fail(error);
  std::vector<Input> inputs;
  if (!readInputs(opt.artDir, &inputs, &error)) return fail(error);

  std::vector<Target> targets;
  for (double d : opt.densities) {
    Target t{d, opt.outDir / densityFolderName(d), {}, sourcesHash(inputs, d, opt.level)};
    t.partial = t.folder.string() + kPartialSuffix;
    if (upToDate(t, inputs)) {
      std::cout << t.folder.string() << ": up to date\n";
      continue;
    }
    std::error_code ec;
    fs::remove_all(t.partial, ec);
    if (!fs::create_directories(t.partial, ec)) return fail(t.partial.string() + ": cannot make the folder");
    targets.push_back(std::move(t));
  }
  if (targets.empty()) return 0;

  // Every (input, target) pair is one job; the largest inputs go first so no thread is left with a big
  // backdrop at the end.
  std::vector<std::pair<size_t, size_t>> jobs;
  for (size_t i = 0; i < inputs.size(); ++i)
    for (size_t t = 0; t < targets.size(); ++t) jobs.emplace_back(i, t);
  std::stable_sort(jobs.begin(), jobs.end(), [&](const auto& a, const auto& b) {
    return inputs[a.first].bytes.size() * targets[a.second].density * targets[a.second].density >
           inputs[b.first].bytes.size() * targets[b.second].density * targets[b.second].density;
  });
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::vector<uint64_t> written(targets.size() * inputs.size(), 0);
  auto work = [&] {
    for (size_t j; !failed && (j = next++) < jobs.size();) {
      auto [i, t] = jobs[j];
      std::string why;
      if (!writeOne(inputs[i], targets[t], opt.level, &written[t * inputs.size() + i], &why)) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (!failed.exchange(true)) error = why;
      }
    }
  };
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  int n = std::min<int>(opt.jobs, int(jobs.size()));
  for (int k = 0; k < n; ++k) threads.emplace_back(work);
  for (auto& th : threads) th.join();
  if (failed) {
    for (const Target& t : targets) {
      std::error_code ec;
      fs::remove_all(t.partial, ec);
    }
    return fail(error);
  }

  std::string sizes = manifest(inputs);
  for (size_t t = 0; t < targets.size(); ++t) {
    const Target& tg = targets[t];
    // The hash goes in last: a folder without it is never taken as up to date.
    if (!writeFile(tg.partial / kArtManifest, sizes.data(), sizes.size()) ||
        !writeFile(tg.partial / kHashFile, tg.hash.data(), tg.hash.size()))
      return fail(tg.partial.string() + ": cannot write the folder's files");
    std::error_code ec;
    fs::remove_all(tg.folder, ec);
    fs::rename(tg.partial, tg.folder, ec);
    if (ec) return fail(tg.folder.string() + ": " + ec.message());
    uint64_t total = 0;
    for (size_t i = 0; i < inputs.size(); ++i) total += written[t * inputs.size() + i];
    std::cout << tg.folder.string() << ": " << inputs.size() << " files, " << total << " bytes\n";
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "rasterised in " << seconds << " s on " << n << " threads\n";
  return 0;
}

}  // namespace
}  // namespace bg

int main(int argc, char** argv) { return bg::run(argc, argv); }
