// The asset loader refuses a bad file with one message naming the file, the clip and the field.
#include "platform/clip/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/clip/clip.h"
#include "platform/render/picture.h"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

// Loads folders of clip JSON through AssetLibrary and checks either the parsed classes or the
// single AssetError that a refused load fills in. The good case reads the shared fixture folder;
// the others write one JSON file into a TempAssets, a directory of its own under /tmp that is
// deleted with all its contents when the object goes out of scope. The CodeClasses handed to
// `load` decides which `code` names the JSON may use and which children those classes must have,
// so it is set up before the call.
struct TempAssets {
  fs::path dir;
  TempAssets() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a string literal.
    char tmpl[] = "/tmp/bg-assets-XXXXXX";
    dir = mkdtemp(tmpl);
    fs::create_directories(dir / "clips");
    fs::create_directories(dir / "art");
    fs::copy_file(fs::path(BG_FIXTURE_DIR) / "runtime/art/square.svg", dir / "art/square.svg");
  }
  ~TempAssets() { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / "clips" / name) << text; }
};

TEST(Assets, TheFixtureLoadsWithItsSettings) {
  AssetLibrary lib;
  CodeClasses code;
  // Registration comes before `load`, because a clip whose code name is not in the registry is
  // refused, as the "unknown code class" case below shows. A plain Clip is enough here.
  code.add("Recorder", [](const ClipClass& c, Stage& s) { return std::make_unique<Clip>(c, s); });
  AssetError err;
  ASSERT_TRUE(lib.load(BG_FIXTURE_DIR "/runtime", code, &err)) << err.text();
  EXPECT_EQ(lib.settings().rate, 30);
  EXPECT_EQ(lib.settings().root, "Root");
  const ClipClass* box = lib.find("Box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->states, 10);
  EXPECT_EQ(box->stateOf("a5"), 5);
  EXPECT_EQ(box->art.at(0).picture->width(), 50);
}

TEST(Assets, ABadFileNamesTheFileTheClipAndTheField) {
  struct Case {
    const char* what;
    const char* json;
    const char* clip;
    const char* field;
  } cases[] = {
      {"not JSON", R"({"classes": {"A": )", "", ""},
      {"unknown field", R"({"classes": {"A": {"states": 2, "colour": 1}}})", "A", "colour"},
      {"label on a missing state", R"({"classes": {"A": {"states": 2, "labels": {"a3": 3}}}})", "A", "labels.a3"},
      {"missing picture", R"({"classes": {"A": {"art": [{"picture": "gone.svg"}]}}})", "A", "art[0].picture"},
      {"picture outside the art folder", R"({"classes": {"A": {"art": [{"picture": "../clips/x.svg"}]}}})", "A",
       "art[0].picture"},
      {"unknown child class", R"({"classes": {"A": {"children": [{"name": "b", "class": "Nope"}]}}})", "A",
       "children[0](b).class"},
      {"span outside the states",
       R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "A", "states": [2, 5]}]}}})", "A",
       "children[0](b).states"},
      {"unknown code class", R"({"classes": {"A": {"code": "Nothing"}}})", "A", "code"},
      {"wrong type", R"({"classes": {"A": {"states": "two"}}})", "A", "states"},
  };
  for (const auto& c : cases) {
    TempAssets t;
    t.write("bad.json", c.json);
    AssetLibrary lib;
    CodeClasses code;
    AssetError err;
    EXPECT_FALSE(lib.load(t.dir.string(), code, &err)) << c.what;
    EXPECT_NE(err.file.find("bad.json"), std::string::npos) << c.what << ": " << err.text();
    EXPECT_EQ(err.clip, c.clip) << c.what << ": " << err.text();
    EXPECT_EQ(err.field, c.field) << c.what << ": " << err.text();
    EXPECT_FALSE(err.message.empty()) << c.what;
  }
}

// A code class's needed children are dot paths, each step found in any state of its class. Top (code
// Holder, states 1-3) holds `late` (Mid, states 2-3) and `box` (Mid, state 1); Mid holds `inner` (Leaf,
// state 2). Leaf is extended by a code class of its own name.
TEST(Assets, ACodeClassNeedsItsChildrenInSomeStateAndTheFaultNamesTheClassLackingOne) {
  // With `late.gone`, `late` is found in Top and leads to Mid, which has no `gone`, so the fault
  // names Mid and not Top. `box.inner` passes although `inner` exists only in Mid's state 2.
  struct Case {
    const char* what;
    const char* code;
    std::vector<std::string> needs;
    const char* clip;  // the class named in the fault, "" when the load succeeds
    const char* says;
  } cases[] = {
      {"present in some states", "Holder", {"late", "box.inner"}, "", ""},
      {"missing below", "Holder", {"late.gone"}, "Mid", "no child 'gone' in any state"},
      {"missing at the top", "Holder", {"box", "nothing"}, "Top", "Holder' needs the child 'nothing'"},
      {"a class extended by its own name", "Leaf", {"dot"}, "Leaf", "no child 'dot'"},
  };
  auto plain = [](const ClipClass& c, Stage& s) { return std::make_unique<Clip>(c, s); };
  for (const auto& c : cases) {
    TempAssets t;
    t.write("tree.json", R"({"classes": {
        "Top": {"code": "Holder", "states": 3, "children": [{"name": "late", "class": "Mid", "states": [2, 3]},
                                                            {"name": "box", "class": "Mid", "states": 1}]},
        "Mid": {"states": 2, "children": [{"name": "inner", "class": "Leaf", "states": 2}]},
        "Leaf": {}}})");
    CodeClasses code;
    code.add("Holder", plain);
    // When the case's code is Holder this registers the name a second time, and the expected
    // faults depend on these needs taking effect. In the Leaf case the line above keeps Holder
    // known, since Top still refers to it.
    code.add(c.code, plain, c.needs);
    AssetLibrary lib;
    AssetError err;
    bool ok = lib.load(t.dir.string(), code, &err);
    EXPECT_EQ(ok, !*c.clip) << c.what << ": " << err.text();
    if (ok) continue;
    EXPECT_NE(err.file.find("tree.json"), std::string::npos) << c.what << ": " << err.text();
    EXPECT_EQ(err.clip, c.clip) << c.what << ": " << err.text();
    // The fault points at `children` and not at `code`, even though the requirement comes from the
    // code class.
    EXPECT_EQ(err.field, "children") << c.what;
    EXPECT_NE(err.message.find(c.says), std::string::npos) << c.what << ": " << err.text();
  }
}

// A font is checked from its start, read further when its table directory lies beyond: a collection whose
// face starts far into the file is judged by that face's directory, whole or cut short.
TEST(Assets, AFontCollectionIsJudgedByTheDirectoryOfItsFirstFace) {
  std::ifstream in(BG_ASSET_DIR "/fonts/DejaVuSans.ttf", std::ios::binary);
  const std::vector<char> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(face.size(), 1000u);
  constexpr size_t kFaceAt = 8192;  // past the first read of a font's start
  std::vector<char> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, char(kFaceAt >> 8), 0};
  ttc.resize(kFaceAt);
  ttc.insert(ttc.end(), face.begin(), face.end());
  struct Case {
    const char* what;
    size_t keep;        // bytes of the collection kept
    const char* fault;  // in the error, or "" when it loads
  } cases[] = {
      {"whole", ttc.size(), ""},
      {"cut inside the face's directory", kFaceAt + 40, "table directory is incomplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets t;
    fs::create_directories(t.dir / "fonts");
    std::ofstream(t.dir / "fonts/face.ttc", std::ios::binary).write(ttc.data(), std::streamsize(c.keep));
    t.write("stage.json", R"({"width": 100, "height": 100, "font": "face.ttc"})");
    AssetLibrary lib;
    AssetError err;
    const bool loaded = lib.load(t.dir.string(), CodeClasses(), &err);
    EXPECT_EQ(loaded, !*c.fault) << err.text();
    EXPECT_NE(err.text().find(c.fault), std::string::npos) << err.text();
  }
}

}  // namespace
}  // namespace bg::test
