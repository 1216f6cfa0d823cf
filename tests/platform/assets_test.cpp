// The asset loader refuses a bad file with one message naming the file, the clip and the field.
#include "platform/clip/assets.h"

#include "platform/clip/clip.h"
#include "platform/render/picture.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace bg::test {
namespace {

namespace fs = std::filesystem;

struct TempAssets {
  fs::path dir;
  TempAssets() {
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
      {"span outside the states", R"({"classes": {"A": {"states": 3, "children": [{"name": "b", "class": "A", "states": [2, 5]}]}}})",
       "A", "children[0](b).states"},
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

}  // namespace
}  // namespace bg::test
