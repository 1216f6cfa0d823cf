// Fuzz target: the stored record's decoding and restore, on the real game running headless in this process.
// A whole record saved in play is the base; the input changes its keys: each entry of the input is a key
// of the record (chosen by a byte), a value kind and the value's stored bytes, decoded as the store decodes
// what it reads from disk. The menu's Continue then restores that record and enters its screen, the game
// plays on for a moment, goes to the background (which saves) and comes back. Then the game must re-read
// its own new record without refusing a value, and play again brings it back to the menu for the next input.
//
// Input: repeated [key byte][kind byte][length byte][length bytes of value].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/ads.h"
#include "app/bramblegate_game.h"
#include "platform/host/host.h"
#include "platform/store/store_codec.h"
#include "state/my_var.h"
#include "state/save_record.h"

namespace {

// The refusal the restore writes for a value it does not take.
constexpr const char* kRefusal = "holds a bad value";
constexpr size_t kEntryHeader = 3;
// Kinds beyond the store's six are tried too: the decoder must refuse them.
constexpr int kKinds = 8;

struct Game {
  std::string dataDir;
  bg::BramblegateGame game;
  std::unique_ptr<bg::Host> host;
  std::ostringstream out;
  std::vector<std::string> keys;                   // every key of a whole record
  std::map<std::string, bg::StoreValue> baseline;  // a record saved in play

  void run(const std::string& line) { host->runLine(line); }
  bg::Ads& ads() { return *game.ads(); }
};

Game& world() {
  static Game* g = [] {
    auto* w = new Game();
    // Saves sync to disk: a folder in memory keeps that fast.
    char tmpl[] = "/dev/shm/bg-fuzz-record-XXXXXX";
    w->dataDir = mkdtemp(tmpl);
    static const std::string made = w->dataDir;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    bg::HostOptions opt;
    opt.headless = true;
    opt.script = "-";
    opt.dataDir = w->dataDir;
    w->host = std::make_unique<bg::Host>(opt, bg::gameHostSettings());
    std::string error;
    if (!w->host->startScript(w->game, w->out, &error)) __builtin_trap();
    // A game with an item in the strip and a close-up open, saved by going to the background.
    for (const char* l : {"wait 15200", "service admob close", "wait 0", "tap play_btn", "tap next_btns",
                          "tap Clip1.trowel1", "wait 1200", "tap Clip1.mv3", "wait 500", "deactivate", "activate"})
      w->run(l);
    w->baseline = bg::MyVar::so->values();
    for (const auto& [k, v] : w->baseline) w->keys.push_back(k);
    // Back to the menu through the final page's play again.
    w->ads().finishGame();
    w->run("tap again_btn");
    if (w->keys.empty() || w->ads().view().currentLabel() != "playpage") __builtin_trap();
    return w;
  }();
  return *g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Game& w = world();
  bg::KeyValueStore& so = *bg::MyVar::so;
  for (const auto& [k, v] : w.baseline) so.set(k, v);
  for (size_t at = 0; at + kEntryHeader <= size;) {
    const std::string& key = w.keys[data[at] % w.keys.size()];
    const int kind = data[at + 1] % kKinds;
    const size_t length = std::min<size_t>(data[at + 2], size - at - kEntryHeader);
    const std::string_view bytes(reinterpret_cast<const char*>(data + at + kEntryHeader), length);
    if (std::optional<bg::StoreValue> v = bg::decodeStoreValue(kind, bytes)) {
      // What decodes must encode back to the same bytes.
      if (bg::encodeStoreValue(*v) != bytes) __builtin_trap();
      so.set(key, std::move(*v));
    } else {
      so.remove(key);
    }
    at += kEntryHeader + length;
  }

  bg::Ads& ads = w.ads();
  if (!ads.record().canContinue()) {
    for (const std::string& k : w.keys) so.remove(k);
    return 0;
  }
  ads.loadbtn_fun(bg::PointerEvent{});
  for (const char* l : {"wait 100", "wait 1500", "tree", "deactivate", "activate"}) w.run(l);

  // The game's own record, read back, holds no value it would refuse.
  w.out.str("");
  ads.record().loadFun();
  if (w.out.str().find(kRefusal) != std::string::npos) __builtin_trap();

  ads.finishGame();
  w.run("tap again_btn");
  if (ads.view().currentLabel() != "playpage") __builtin_trap();
  w.out.str("");
  return 0;
}
