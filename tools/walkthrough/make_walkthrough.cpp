// bg_walkthrough --path SOLUTION_PATH --game GAME --style CSS --out DIR [--size WxH] [--quality Q]
// bg_walkthrough --check SOLUTION_PATH
//
// Makes the walkthrough page from the game itself: reads the annotated solution path, plays it with the
// game's script driver (headless, no services, after the splash), which takes a screenshot at each
// "# shot:" line, and writes DIR/index.html, DIR/style.css and DIR/pictures/NAME.webp. A path line the
// driver refuses, a missing fold or a missing picture fails the run, named. --check only reads the path.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/png_file.h"
#include "tools/walkthrough/walkthrough_page.h"
#include "tools/walkthrough/walkthrough_path.h"

extern char** environ;

namespace bg::walkthrough {
namespace {

namespace fs = std::filesystem;

// The splash (its wait and the loader's 273 states) with a second to spare, as the path expects.
constexpr int kSplashMs = 15200;
// A phone's screen is about this wide in CSS pixels held in landscape; pictures at 0.8 of the design view.
constexpr int kDefaultWidth = 640, kDefaultHeight = 384;
// WebP quality: the flat art keeps its edges at 80 for about a fifth of a PNG's bytes.
constexpr float kDefaultQuality = 80;
constexpr float kMaxQuality = 100;

struct Options {
  std::string path, game, style, out, check;
  int width = kDefaultWidth, height = kDefaultHeight;
  float quality = kDefaultQuality;
};

std::string usage() {
  return "usage: bg_walkthrough --path SOLUTION_PATH --game GAME --style CSS --out DIR [--size WxH] [--quality Q]\n"
         "       bg_walkthrough --check SOLUTION_PATH\n";
}

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return false;
    std::string v = argv[++i];
    if (a == "--path") o.path = v;
    else if (a == "--game") o.game = v;
    else if (a == "--style") o.style = v;
    else if (a == "--out") o.out = v;
    else if (a == "--check") o.check = v;
    else if (a == "--quality") o.quality = std::strtof(v.c_str(), nullptr);
    else if (a == "--size") {
      if (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2) return false;
    } else return false;
  }
  if (!o.check.empty()) return true;
  return !o.path.empty() && !o.game.empty() && !o.style.empty() && !o.out.empty() && o.width > 0 && o.height > 0 &&
         o.quality > 0 && o.quality <= kMaxQuality;
}

bool readFile(const fs::path& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool writeFile(const fs::path& p, const void* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  return bool(out);
}

// Runs the game's script driver on `script`, its answers written to `log`; true when it played every line.
bool play(const Options& o, const fs::path& script, const fs::path& log, const fs::path& data, std::string* error) {
  std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
  std::vector<std::string> args = {o.game, "--headless", "--script", script.string(), "--services",
                                   "none", "--size",     size,       "--data-dir",    data.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, o.game.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    *error = "cannot start " + o.game + ": " + std::strerror(rc);
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string answers, bad;
  readFile(log, answers);
  std::istringstream lines(answers);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("{\"error\"", 0) == 0) bad += "\n  " + l;
  *error = "the game did not play the path (status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
           ", answers in " + log.string() + ")" + bad;
  return false;
}

// Encodes the screenshot `png` as WebP into `webp`.
bool toWebp(const fs::path& png, const fs::path& webp, float quality, std::string* error) {
  std::string file, why;
  SurfacePtr loaded;
  if (readFile(png, file)) loaded = decodePng(std::vector<uint8_t>(file.begin(), file.end()), &why);
  if (!loaded) {
    *error = "no picture " + png.string() + (why.empty() ? "" : ": " + why);
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0);
  if (!rgb) {
    *error = std::string("cannot convert ") + png.string() + ": " + SDL_GetError();
    return false;
  }
  uint8_t* bytes = nullptr;
  size_t size = WebPEncodeRGB(static_cast<const uint8_t*>(rgb->pixels), rgb->w, rgb->h, rgb->pitch, quality, &bytes);
  SDL_FreeSurface(rgb);
  bool ok = size > 0 && writeFile(webp, bytes, size);
  WebPFree(bytes);
  if (!ok) *error = "cannot write " + webp.string();
  return ok;
}

int run(const Options& o) {
  std::string text, error;
  const std::string& pathFile = o.check.empty() ? o.path : o.check;
  if (!readFile(pathFile, text)) {
    std::cerr << "bg_walkthrough: cannot read " << pathFile << '\n';
    return 2;
  }
  fs::path out = o.out, shots = out.string() + ".shots";
  Walkthrough w;
  if (!read(text, fs::absolute(shots).string(), w, &error)) {
    std::cerr << "bg_walkthrough: " << pathFile << ": " << error << '\n';
    return 1;
  }
  if (!o.check.empty()) return 0;

  std::error_code ec;
  fs::remove_all(shots, ec);
  fs::create_directories(shots / "data", ec);
  fs::remove_all(out / "pictures", ec);
  fs::create_directories(out / "pictures", ec);
  std::string script = "wait " + std::to_string(kSplashMs) + "\n";
  for (const std::string& l : w.script) script += l + "\n";
  if (!writeFile(shots / "script.txt", script.data(), script.size())) {
    std::cerr << "bg_walkthrough: cannot write in " << shots << '\n';
    return 2;
  }
  if (!play(o, shots / "script.txt", shots / "answers.jsonl", shots / "data", &error)) {
    std::cerr << "bg_walkthrough: " << error << '\n';
    return 1;
  }
  PageLayout layout;
  layout.pictureWidth = o.width;
  layout.pictureHeight = o.height;
  for (const Leg& leg : w.legs)
    for (const Puzzle& p : leg.puzzles)
      for (const Shot& s : p.shots)
        if (!toWebp(shots / (s.name + ".png"), out / layout.pictureDir / (s.name + layout.pictureExtension), o.quality,
                    &error)) {
          std::cerr << "bg_walkthrough: " << error << '\n';
          return 1;
        }
  std::string html = pageHtml(w, layout), css;
  if (!readFile(o.style, css) || !writeFile(out / "style.css", css.data(), css.size()) ||
      !writeFile(out / "index.html", html.data(), html.size())) {
    std::cerr << "bg_walkthrough: cannot write the page in " << out << '\n';
    return 2;
  }
  return 0;
}

}  // namespace
}  // namespace bg::walkthrough

int main(int argc, char** argv) {
  bg::walkthrough::Options o;
  if (!bg::walkthrough::parse(argc, argv, o)) {
    std::cerr << bg::walkthrough::usage();
    return 2;
  }
  return bg::walkthrough::run(o);
}
