// Damaged asset folders given to the real program: each stops the start with status 2 and one message
// naming the file, the clip and the field, before anything is built or drawn. Small cases are written from
// scratch; the cases about children the game's code needs are the shipped assets with one thing removed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

namespace bg::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kStage = R"({"width": 800, "height": 480, "rate": 30})";

/// A temporary asset folder, removed at the end.
struct Folder {
  fs::path dir;
  Folder() {
    // mkdtemp replaces the XXXXXX in place, so the name must be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/bg-damaged-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "clips");
    fs::create_directories(dir / "art");
    // The real fonts are linked in so that a case naming DejaVuSans.ttf fails for its size alone
    // and not for a missing font.
    fs::create_directory_symlink(fs::path(BG_ASSET_DIR) / "fonts", dir / "fonts");
  }
  // remove_all deletes a symbolic link itself and does not follow it, so the shipped assets behind
  // the links stay.
  ~Folder() { fs::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the program is started.
  void write(const std::string& file, const std::string& text) const { std::ofstream(dir / "clips" / file) << text; }
};

// The shipped assets with `file` rewritten by `change`; every other file is a link to the shipped one.
void shippedWith(const Folder& f, const std::string& file, const std::function<void(json&)>& change) {
  fs::path real = BG_ASSET_DIR;
  // The stage file written first has to go, since create_symlink throws on a name that exists and
  // the loop below may link a shipped stage.json.
  fs::remove(f.dir / "clips" / "stage.json");
  for (const char* sub : {"art", "fonts", "sounds"}) {
    // Replaces what Folder made: an empty art directory and a fonts link. There is no sounds entry
    // yet, and removing a missing path is no error.
    fs::remove(f.dir / sub);
    fs::create_directory_symlink(real / sub, f.dir / sub);
  }
  // `file` is left out so that write() creates a plain file; writing through a link would change
  // the shipped asset.
  for (const auto& e : fs::directory_iterator(real / "clips"))
    if (e.path().filename() != file) fs::create_symlink(e.path(), f.dir / "clips" / e.path().filename());
  json doc = json::parse(std::ifstream(real / "clips" / file));
  change(doc);
  f.write(file, doc.dump());
}

// The shipped assets with the file `sub`/`name` (a font, a picture, a sound) made by `make` from its path;
// every other file is a link to the shipped one.
void shippedWithFile(const Folder& f, const std::string& sub, const std::string& name,
                     const std::function<void(const fs::path&)>& make) {
  shippedWith(f, "root.json", [](json&) {});
  const fs::path real = fs::path(BG_ASSET_DIR) / sub;
  fs::remove(f.dir / sub);
  fs::create_directory(f.dir / sub);
  for (const auto& e : fs::directory_iterator(real))
    if (e.path().filename() != name) fs::create_symlink(e.path(), f.dir / sub / e.path().filename());
  make(f.dir / sub / name);
}

std::string shippedBytes(const std::string& sub, const std::string& name) {
  std::ifstream in(fs::path(BG_ASSET_DIR) / sub / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A 1x1 PNG, whole.
const std::string kDotPng(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89"
    "\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d"
    "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
    70);

// A folder of one class drawing dot.svg, pre-rasterised at 1x as `png` (run with --art-scale 1 --art-dir).
void prerenderedDot(const Folder& f, const std::string& png) {
  f.write("dot.json", R"({"classes": {"A": {"art": [{"picture": "dot.svg"}]}}})");
  fs::create_directory(f.dir / "art@1x");
  writeBytes(f.dir / "art@1x" / "sizes.json", R"({"dot.svg": [1, 1]})");
  writeBytes(f.dir / "art@1x" / "dot.png", png);
}

// Removes the child named `name` (every span of it) from class `cls`.
std::function<void(json&)> without(const std::string& cls, const std::string& name) {
  return [cls, name](json& doc) {
    json& kids = doc["classes"][cls]["children"];
    json kept = json::array();
    for (const json& c : kids)
      if (c["name"] != name) kept.push_back(c);
    // Catches a case that removes nothing, as after a rename in the assets; a class name not found
    // gives a null with no children and fails here too. The assertion leaves only this lambda, so
    // the case still runs, with the children unchanged.
    ASSERT_LT(kept.size(), kids.size()) << cls << " has no child " << name;
    kids = kept;
  };
}

// A chain of classes C0 > C1 > ... > C`n-1`, each holding the next.
std::string chainOf(int n) {
  json classes;
  for (int i = 0; i < n; ++i) {
    // The last class is added too, without children, so that every child names a defined class:
    // chainOf(3) gives C0 holding C1, C1 holding C2, and an empty C2.
    classes["C" + std::to_string(i)] = json::object();
    if (i + 1 < n)
      classes["C" + std::to_string(i)]["children"] = {{{"name", "c"}, {"class", "C" + std::to_string(i + 1)}}};
  }
  return json{{"classes", classes}}.dump();
}

struct Outcome {
  // -1 stands when the program could not be started or was ended by a signal, so neither can pass
  // for an exit status of 2.
  int status = -1;
  std::string text;
};

// The program started on the asset folder `dir` (bounded in time, so a start that hangs fails the test).
Outcome start(const fs::path& dir, const std::string& args = "") {
  std::string cmd = "timeout 60 " + std::string(BG_BINARY) + " --headless --script /dev/null --assets " + dir.string() +
                    " " + args + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.text += buf;
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(DamagedAssets, EachStopsTheStartWithStatusTwoNamingTheFileTheClipAndTheField) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> make;
    const char* file;
    const char* clip;  // "" for the view's settings
    const char* field;
    const char* says;  // a part of the message
  } cases[] = {
      // Classes that contain themselves, and nesting too deep for the transforms.
      {"a root class holding itself",
       [](const Folder& f) {
         f.write("stage.json", R"({"root": "A"})");
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "a", "class": "A"}]}}})");
       },
       "bad.json", "A", "children[0](a).class", "A -> A"},
      {"a cycle through another class",
       [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "b", "class": "B"}]},
                                             "B": {"states": 2, "children": [{"name": "a", "class": "A", "states": 2}]}}})");
       },
       "bad.json", "B", "children[0](a).class", "A -> B -> A"},
      {"forty classes nested", [](const Folder& f) { f.write("bad.json", chainOf(40)); }, "bad.json", "C0", "children",
       "deep"},
      // Numbers out of bounds, including those that wrap or reach a NaN on the way to the screen.
      {"a stage of 100000 x 100000",
       [](const Folder& f) { f.write("stage.json", R"({"width": 100000, "height": 100000})"); }, "stage.json", "",
       "width", "4096"},
      {"a stage 1e308 wide", [](const Folder& f) { f.write("stage.json", R"({"width": 1e308})"); }, "stage.json", "",
       "width", "4096"},
      {"a stage 0 high", [](const Folder& f) { f.write("stage.json", R"({"height": 0})"); }, "stage.json", "", "height",
       "from 1"},
      {"a rate of 2147483647", [](const Folder& f) { f.write("stage.json", R"({"rate": 2147483647})"); }, "stage.json",
       "", "rate", "240"},
      {"states beyond the int range",
       [](const Folder& f) { f.write("bad.json", R"({"classes": {"A": {"states": 4294967298}}})"); }, "bad.json", "A",
       "states", "whole number"},
      {"a label on a state beyond the int range",
       [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"states": 3, "labels": {"a1": 4294967298}}}})");
       },
       "bad.json", "A", "labels.a1", "whole number"},
      {"a span ending beyond the int range",
       [](const Folder& f) {
         f.write(
             "bad.json",
             R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "B", "states": [1, 4294967298]}]}, "B": {}}})");
       },
       "bad.json", "A", "children[0](b).states", "state"},
      {"a child scaled by 1e308",
       [](const Folder& f) {
         f.write("bad.json",
                 R"({"classes": {"A": {"children": [{"name": "b", "class": "B", "scaleX": 1e308}]}, "B": {}}})");
       },
       "bad.json", "A", "children[0](b).scaleX", "100"},
      {"a keyframe scaled by -1e308",
       [](const Folder& f) {
         f.write(
             "bad.json",
             R"({"classes": {"A": {"states": 2, "children": [{"name": "b", "class": "B", "keys": [{"state": 2, "scaleY": -1e308}]}]}, "B": {}}})");
       },
       "bad.json", "A", "children[0](b).keys[0].scaleY", "100"},
      {"a child at x 1e300",
       [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "b", "class": "B", "x": 1e300}]}, "B": {}}})");
       },
       "bad.json", "A", "children[0](b).x", "100000"},
      {"a text of size 2^32 + 16",
       [](const Folder& f) {
         f.write(
             "bad.json",
             R"({"classes": {"A": {"children": [{"name": "t", "text": {"font": "DejaVuSans.ttf", "size": 4294967312}}]}}})");
       },
       "bad.json", "A", "children[0](t).text.size", "1000"},
      // Two live children of one name, and a keyframe outside its span.
      {"two children of one name at once",
       [](const Folder& f) {
         f.write("bad.json",
                 R"({"classes": {"A": {"states": 4, "children": [{"name": "b", "class": "B", "states": [1, 2]},
                                                                            {"name": "b", "class": "B", "states": [2, 4]}]}, "B": {}}})");
       },
       "bad.json", "A", "children[1](b).states", "children[0](b)"},
      {"a keyframe outside its span",
       [](const Folder& f) {
         f.write(
             "bad.json",
             R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "B", "states": [1, 2], "keys": [{"state": 3, "x": 5}]}]}, "B": {}}})");
       },
       "bad.json", "A", "children[0](b).keys[0].state", "outside the span"},
      // Fonts outside the fonts folder.
      {"a text font climbing out of the folder",
       [](const Folder& f) {
         f.write("bad.json",
                 R"({"classes": {"A": {"children": [{"name": "t", "text": {"font": "../../etc/passwd"}}]}}})");
       },
       "bad.json", "A", "children[0](t).text.font", "inside the fonts folder"},
      {"a default font by absolute path", [](const Folder& f) { f.write("stage.json", R"({"font": "/etc/passwd"})"); },
       "stage.json", "", "font", "inside the fonts folder"},
      // Children the game's code needs, missing from the shipped assets.
      {"the root without Down_btn",
       [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "Down_btn")); }, "root.json",
       "Bramblegate", "children", "'Down_btn'"},
      {"the root without Clip4", [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "Clip4")); },
       "root.json", "Bramblegate", "children", "'Clip4'"},
      {"the root without its Continue button",
       [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "loadbtn")); }, "root.json",
       "Bramblegate", "children", "'loadbtn'"},
      {"close-up mv3 without its inner view",
       [](const Folder& f) { shippedWith(f, "scenes_a.json", without("CloseUp3", "box1")); }, "scenes_a.json",
       "CloseUp3", "children", "'Clip1.mv3.box1'"},
      {"a scene without close-up mv8",
       [](const Folder& f) { shippedWith(f, "scenes_a.json", without("Scene2", "mv8")); }, "scenes_a.json", "Scene2",
       "children", "'Clip2.mv8.box1'"},
      {"the strip without icon md7",
       [](const Folder& f) { shippedWith(f, "inventory.json", without("PannalsContent", "md7")); }, "inventory.json",
       "PannalsContent", "children", "'pannals.content.md7'"},
      {"the first scene without its trowel",
       [](const Folder& f) { shippedWith(f, "scenes_a.json", without("Scene1", "trowel1")); }, "scenes_a.json",
       "Scene1", "children", "'trowel1'"},
  };
  for (const Case& c : cases) {
    Folder f;
    f.write("stage.json", kStage);
    c.make(f);
    Outcome r = start(f.dir);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.text;
    std::string where = std::string(c.file) +
                        (*c.clip ? ": clip '" + std::string(c.clip) + "', field '" : ": field '") + c.field + "': ";
    EXPECT_NE(r.text.find(where), std::string::npos) << c.what << ": wanted \"" << where << "\" in " << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << ": wanted \"" << c.says << "\" in " << r.text;
  }
}

// Files that cannot be drawn, heard or read at all stop the start too, each with one message naming the file:
// fonts, pictures and sounds damaged or cut short, a root view without a screen the code goes to, and clip
// files that are missing, a pipe, a device or far too large.
TEST(DamagedAssets, FilesThatCannotBeDrawnHeardOrReadStopTheStartNamingThem) {
  const std::string font = shippedBytes("fonts", "DejaVuSans.ttf");
  const std::string svg = shippedBytes("art", "ui_btn_play.svg");
  constexpr size_t kTooLargeClipFile = size_t(17) << 20;
  struct Case {
    const char* what;
    std::function<void(const Folder&)> make;
    const char* args;
    const char* names;  // the file the message must name
    const char* says;
  } cases[] = {
      {"a garbage font",
       [](const Folder& f) {
         shippedWithFile(f, "fonts", "DejaVuSans.ttf",
                         [](const fs::path& p) { writeBytes(p, "not a font at all, just text"); });
       },
       "", "fonts/DejaVuSans.ttf", "not a TrueType or OpenType font"},
      {"an empty font",
       [](const Folder& f) {
         shippedWithFile(f, "fonts", "DejaVuSans.ttf", [](const fs::path& p) { writeBytes(p, ""); });
       },
       "", "fonts/DejaVuSans.ttf", "is empty"},
      {"a font cut short",
       [&font](const Folder& f) {
         shippedWithFile(f, "fonts", "DejaVuSans.ttf",
                         [&font](const fs::path& p) { writeBytes(p, font.substr(0, font.size() / 2)); });
       },
       "", "fonts/DejaVuSans.ttf", "cut short"},
      {"an SVG cut short",
       [&svg](const Folder& f) {
         shippedWithFile(f, "art", "ui_btn_play.svg",
                         [&svg](const fs::path& p) { writeBytes(p, svg.substr(0, svg.size() / 2)); });
       },
       "", "art/ui_btn_play.svg", "cut short"},
      {"a pre-rasterised PNG cut short",
       [](const Folder& f) { prerenderedDot(f, kDotPng.substr(0, kDotPng.size() - 8)); }, "--art-scale 1 --art-dir {}",
       "art@1x/dot.png", "cut short"},
      {"a sound that does not decode",
       [](const Folder& f) {
         shippedWithFile(f, "sounds", "Button.wav",
                         [](const fs::path& p) { writeBytes(p, "RIFF\x10\0\0\0WAVEnot a sound"); });
       },
       "", "sounds/Button.wav", "does not decode"},
      {"the root view without the label main",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json& doc) { doc["classes"]["Bramblegate"]["labels"].erase("main"); });
       },
       "", "root.json: clip 'Bramblegate', field 'labels'", "the label 'main'"},
      {"the root view without the final page",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json& doc) { doc["classes"]["Bramblegate"]["labels"].erase("finalpages"); });
       },
       "", "root.json: clip 'Bramblegate', field 'labels'", "the label 'finalpages'"},
      {"a clip file that is a pipe",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json&) {});
         ASSERT_EQ(mkfifo((f.dir / "clips" / "extra.json").c_str(), 0600), 0);
       },
       "", "clips/extra.json", "not a regular file"},
      {"a clip file that is /dev/zero",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json&) {});
         fs::create_symlink("/dev/zero", f.dir / "clips" / "zero.json");
       },
       "", "clips/zero.json", "not a regular file"},
      {"a clip file larger than any clip file",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json&) {});
         std::ofstream(f.dir / "clips" / "huge.json") << "{}";
         fs::resize_file(f.dir / "clips" / "huge.json", kTooLargeClipFile);
       },
       "", "clips/huge.json", "larger than"},
      {"a clip file that is missing",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json&) {});
         fs::remove(f.dir / "clips" / "menus.json");
         fs::create_symlink(f.dir / "gone" / "menus.json", f.dir / "clips" / "menus.json");
       },
       "", "clips/menus.json", "no such file"},
      {"the view's settings missing",
       [](const Folder& f) {
         shippedWith(f, "root.json", [](json&) {});
         fs::remove(f.dir / "clips" / "stage.json");
       },
       "", "clips/stage.json", "no such file"},
  };
  for (const Case& c : cases) {
    Folder f;
    f.write("stage.json", kStage);
    c.make(f);
    std::string args = c.args;
    if (const size_t at = args.find("{}"); at != std::string::npos) args.replace(at, 2, f.dir.string());
    Outcome r = start(f.dir, args);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.text;
    EXPECT_NE(r.text.find(c.names), std::string::npos) << c.what << ": wanted \"" << c.names << "\" in " << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << ": wanted \"" << c.says << "\" in " << r.text;
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 1) << c.what << ": one message, not " << r.text;
  }
  // The whole 1x1 PNG starts: it is the cut that is refused.
  Folder whole;
  whole.write("stage.json", kStage);
  prerenderedDot(whole, kDotPng);
  EXPECT_EQ(start(whole.dir, "--art-scale 1 --art-dir " + whole.dir.string()).status, 0);
}

// Files the JSON parser refuses: bad syntax, and a number beyond any double (which stopped the start with
// an uncaught exception).
TEST(DamagedAssets, AFileThatIsNotJsonStopsTheStartNamingIt) {
  for (const char* text : {R"({"classes": {"A": {"states": 3,}}})", R"({"classes": {"A": {"states": 4e999}}})"}) {
    Folder f;
    f.write("stage.json", kStage);
    f.write("bad.json", text);
    Outcome r = start(f.dir);
    EXPECT_EQ(r.status, 2) << text << ": " << r.text;
    EXPECT_NE(r.text.find("bad.json: is not valid JSON"), std::string::npos) << text << ": " << r.text;
  }
}

}  // namespace
}  // namespace bg::test
