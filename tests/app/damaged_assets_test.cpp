// Damaged asset folders given to the real program: each stops the start with status 2 and one message
// naming the file, the clip and the field, before anything is built or drawn. Small cases are written from
// scratch; the cases about children the game's code needs are the shipped assets with one thing removed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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

Outcome start(const fs::path& dir) {
  // `2>&1` is needed because popen reads only standard output, and a message on standard error
  // would be missed.
  std::string cmd = std::string(BG_BINARY) + " --headless --script /dev/null --assets " + dir.string() + " 2>&1";
  Outcome r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.text += buf;
  // pclose gives a wait status, not the exit code, which WEXITSTATUS takes out and which means
  // something only when WIFEXITED is true.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Each row damages one thing in a folder of its own, then states which file, clip and field the
// message must name. A new row needs input whose only fault is the one meant, as another fault
// reported in its place would fail the match.
TEST(DamagedAssets, EachStopsTheStartWithStatusTwoNamingTheFileTheClipAndTheField) {
  struct Case {
    const char* what;
    std::function<void(const Folder&)> make;
    const char* file;
    const char* clip;   // "" for the view's settings
    const char* field;
    const char* says;   // a part of the message
  } cases[] = {
      // Classes that contain themselves, and nesting too deep for the transforms.
      {"a root class holding itself", [](const Folder& f) {
         f.write("stage.json", R"({"root": "A"})");
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "a", "class": "A"}]}}})");
       }, "bad.json", "A", "children[0](a).class", "A -> A"},
      {"a cycle through another class", [](const Folder& f) {
         // A reaches B and B leads back to A, so the clip expected is B, whose child closes the
         // cycle, and the message is to show the whole path.
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "b", "class": "B"}]},
                                             "B": {"states": 2, "children": [{"name": "a", "class": "A", "states": 2}]}}})");
       }, "bad.json", "B", "children[0](a).class", "A -> B -> A"},
      {"forty classes nested", [](const Folder& f) { f.write("bad.json", chainOf(40)); },
       "bad.json", "C0", "children", "deep"},
      // Numbers out of bounds, including those that wrap or reach a NaN on the way to the screen.
      {"a stage of 100000 x 100000", [](const Folder& f) { f.write("stage.json", R"({"width": 100000, "height": 100000})"); },
       "stage.json", "", "width", "4096"},
      {"a stage 1e308 wide", [](const Folder& f) { f.write("stage.json", R"({"width": 1e308})"); },
       "stage.json", "", "width", "4096"},
      {"a stage 0 high", [](const Folder& f) { f.write("stage.json", R"({"height": 0})"); },
       "stage.json", "", "height", "from 1"},
      {"a rate of 2147483647", [](const Folder& f) { f.write("stage.json", R"({"rate": 2147483647})"); },
       "stage.json", "", "rate", "240"},
      {"states beyond the int range", [](const Folder& f) { f.write("bad.json", R"({"classes": {"A": {"states": 4294967298}}})"); },
       "bad.json", "A", "states", "whole number"},
      {"a label on a state beyond the int range", [](const Folder& f) {
         // 4294967298 is 2^32 + 2. Cut to 32 bits it would be 2, a valid state of this three-state
         // class, so it must be refused before it is narrowed.
         f.write("bad.json", R"({"classes": {"A": {"states": 3, "labels": {"a1": 4294967298}}}})");
       }, "bad.json", "A", "labels.a1", "whole number"},
      {"a span ending beyond the int range", [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "B", "states": [1, 4294967298]}]}, "B": {}}})");
       }, "bad.json", "A", "children[0](b).states", "state"},
      {"a child scaled by 1e308", [](const Folder& f) {
         // Finite as a double, yet beyond the range of a float, so a test for finite values alone
         // would let it in.
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "b", "class": "B", "scaleX": 1e308}]}, "B": {}}})");
       }, "bad.json", "A", "children[0](b).scaleX", "100"},
      {"a keyframe scaled by -1e308", [](const Folder& f) {
         // The negative sign checks that the bound limits the size of a scale, not just its upper
         // side.
         f.write("bad.json", R"({"classes": {"A": {"states": 2, "children": [{"name": "b", "class": "B", "keys": [{"state": 2, "scaleY": -1e308}]}]}, "B": {}}})");
       }, "bad.json", "A", "children[0](b).keys[0].scaleY", "100"},
      {"a child at x 1e300", [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "b", "class": "B", "x": 1e300}]}, "B": {}}})");
       }, "bad.json", "A", "children[0](b).x", "100000"},
      {"a text of size 2^32 + 16", [](const Folder& f) {
         // 4294967312 cut to 32 bits would be 16, an ordinary text size.
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "t", "text": {"font": "DejaVuSans.ttf", "size": 4294967312}}]}}})");
       }, "bad.json", "A", "children[0](t).text.size", "1000"},
      // Two live children of one name, and a keyframe outside its span.
      {"two children of one name at once", [](const Folder& f) {
         // The spans 1..2 and 2..4 share state 2. The second child is the one named as the field,
         // and the message points back to the first.
         f.write("bad.json", R"({"classes": {"A": {"states": 4, "children": [{"name": "b", "class": "B", "states": [1, 2]},
                                                                            {"name": "b", "class": "B", "states": [2, 4]}]}, "B": {}}})");
       }, "bad.json", "A", "children[1](b).states", "children[0](b)"},
      {"a keyframe outside its span", [](const Folder& f) {
         // State 3 exists in the class, which has three, but the child lives only in states 1..2.
         f.write("bad.json", R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "B", "states": [1, 2], "keys": [{"state": 3, "x": 5}]}]}, "B": {}}})");
       }, "bad.json", "A", "children[0](b).keys[0].state", "outside the span"},
      // Fonts outside the fonts folder.
      {"a text font climbing out of the folder", [](const Folder& f) {
         f.write("bad.json", R"({"classes": {"A": {"children": [{"name": "t", "text": {"font": "../../etc/passwd"}}]}}})");
       }, "bad.json", "A", "children[0](t).text.font", "inside the fonts folder"},
      {"a default font by absolute path", [](const Folder& f) { f.write("stage.json", R"({"font": "/etc/passwd"})"); },
       "stage.json", "", "font", "inside the fonts folder"},
      // Children the game's code needs, missing from the shipped assets.
      {"the root without Down_btn", [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "Down_btn")); },
       "root.json", "Bramblegate", "children", "'Down_btn'"},
      {"the root without Clip4", [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "Clip4")); },
       "root.json", "Bramblegate", "children", "'Clip4'"},
      {"the root without its Continue button", [](const Folder& f) { shippedWith(f, "root.json", without("Bramblegate", "loadbtn")); },
       "root.json", "Bramblegate", "children", "'loadbtn'"},
      {"close-up mv3 without its inner view", [](const Folder& f) { shippedWith(f, "scenes_a.json", without("CloseUp3", "box1")); },
       "scenes_a.json", "CloseUp3", "children", "'Clip1.mv3.box1'"},
      {"a scene without close-up mv8", [](const Folder& f) { shippedWith(f, "scenes_a.json", without("Scene2", "mv8")); },
       "scenes_a.json", "Scene2", "children", "'Clip2.mv8.box1'"},
      {"the strip without icon md7", [](const Folder& f) { shippedWith(f, "inventory.json", without("PannalsContent", "md7")); },
       "inventory.json", "PannalsContent", "children", "'pannals.content.md7'"},
      {"the first scene without its trowel", [](const Folder& f) { shippedWith(f, "scenes_a.json", without("Scene1", "trowel1")); },
       "scenes_a.json", "Scene1", "children", "'trowel1'"},
  };
  for (const Case& c : cases) {
    Folder f;
    f.write("stage.json", kStage);
    // Runs after the stage is written, since it may replace or remove that file.
    c.make(f);
    Outcome r = start(f.dir);
    EXPECT_EQ(r.status, 2) << c.what << ": " << r.text;
    // For the missing trowel this gives "scenes_a.json: clip 'Scene1', field 'children': "; for
    // the zero height, where clip is empty, "stage.json: field 'height': ".
    std::string where = std::string(c.file) + (*c.clip ? ": clip '" + std::string(c.clip) + "', field '" : ": field '") +
                        c.field + "': ";
    EXPECT_NE(r.text.find(where), std::string::npos) << c.what << ": wanted \"" << where << "\" in " << r.text;
    EXPECT_NE(r.text.find(c.says), std::string::npos) << c.what << ": wanted \"" << c.says << "\" in " << r.text;
  }
}

}  // namespace
}  // namespace bg::test
