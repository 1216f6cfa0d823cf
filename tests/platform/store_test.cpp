// Tests of the local key-value stores: values survive a flush and a reopen, names stay inside the data
// folder, damaged or foreign files are set aside, and a process killed mid-write never loses a record.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/kv_store.h"
#include "platform/store/store_file.h"

namespace bg {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Equal values, with Numbers compared by bit pattern so NaN and -0 count as themselves.
bool sameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

bool sameValue(const StoreValue& a, const StoreValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* d = std::get_if<double>(&a)) return sameBits(*d, std::get<double>(b));
  if (const auto* ds = std::get_if<std::vector<double>>(&a)) {
    const auto& es = std::get<std::vector<double>>(b);
    if (ds->size() != es.size()) return false;
    for (size_t i = 0; i < ds->size(); ++i) {
      if (!sameBits((*ds)[i], es[i])) return false;
    }
    return true;
  }
  return a == b;
}

// A fresh data folder per test, and the log lines every store opened through it wrote.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bg-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<KeyValueStore> open(const std::string& name = "save") {
    return KeyValueStore::open(dir_.string(), name, [this](const std::string& line) { log_.push_back(line); });
  }

  // Names of the files in the data folder, the log and its index beside each store included.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path dir_;
  std::vector<std::string> log_;
};

// --- values survive flush and reopen ---

const std::vector<std::pair<std::string, StoreValue>>& everyKind() {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  static const std::vector<std::pair<std::string, StoreValue>> table = {
      {"true", true},
      {"false", false},
      {"int zero", int32_t{0}},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"number", 0.1},
      {"number -0", -0.0},
      {"number inf", -inf},
      {"number nan", nan},
      {"number huge", std::numeric_limits<double>::max()},
      {"number whole", 3.0},
      {"text", "hello"s},
      {"text empty", ""s},
      {"text odd bytes", "a\0b\nc\xff\xfe é"s},
      {"texts", std::vector<std::string>{"one", "two", "three"}},
      {"texts empty", std::vector<std::string>{}},
      {"texts of empties", std::vector<std::string>{"", "", "\0"s}},
      {"numbers", std::vector<double>{1, -2.5, 1e-300, inf, nan, -0.0}},
      {"numbers empty", std::vector<double>{}},
      {"", "the empty key"s},
      {"key\0with nul"s, int32_t{7}},
  };
  return table;
}

TEST_F(StoreTest, EveryKindSurvivesFlushAndReopen) {
  {
    auto store = open();
    for (const auto& [key, v] : everyKind()) store->set(key, v);
    ASSERT_TRUE(store->flush());
  }
  auto store = open();
  EXPECT_EQ(store->keyCount(), everyKind().size());
  for (const auto& [key, v] : everyKind()) {
    const StoreValue* got = store->get(key);
    ASSERT_NE(got, nullptr) << key;
    EXPECT_TRUE(sameValue(*got, v)) << key;
  }
  EXPECT_TRUE(log_.empty());
}

TEST_F(StoreTest, DiskHoldsExactlyTheLastFlush) {
  {
    auto store = open();
    store->set("kept", int32_t{1});
    store->set("changes type", int32_t{2});
    store->set("removed", true);
    ASSERT_TRUE(store->flush());
    store->set("changes type", "now text"s);
    store->remove("removed");
    ASSERT_TRUE(store->flush());
    store->set("never flushed", 3.5);
  }
  auto store = open();
  EXPECT_EQ(store->getInt("kept"), 1);
  EXPECT_EQ(store->getText("changes type"), "now text");
  EXPECT_FALSE(store->has("removed"));
  EXPECT_FALSE(store->has("never flushed"));
}

TEST_F(StoreTest, TypedReadsGiveNulloptWhenAbsentOrOfAnotherType) {
  auto store = open();
  EXPECT_EQ(store->get("absent"), nullptr);
  EXPECT_FALSE(store->has("absent"));
  EXPECT_EQ(store->getBool("absent"), std::nullopt);
  EXPECT_EQ(store->getNumbers("absent"), std::nullopt);

  store->set("b", true);
  store->set("i", int32_t{-5});
  store->set("d", 2.5);
  store->set("s", "x"s);
  store->set("ss", std::vector<std::string>{"x"});
  store->set("ds", std::vector<double>{1.0});
  // Which typed reads succeed on each key; an int also reads as a Number.
  struct Case {
    std::string key;
    bool asBool, asInt, asNumber, asText, asTexts, asNumbers;
  };
  const Case cases[] = {
      {"b", true, false, false, false, false, false},  {"i", false, true, true, false, false, false},
      {"d", false, false, true, false, false, false},  {"s", false, false, false, true, false, false},
      {"ss", false, false, false, false, true, false}, {"ds", false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store->getBool(c.key).has_value(), c.asBool);
    EXPECT_EQ(store->getInt(c.key).has_value(), c.asInt);
    EXPECT_EQ(store->getNumber(c.key).has_value(), c.asNumber);
    EXPECT_EQ(store->getText(c.key).has_value(), c.asText);
    EXPECT_EQ(store->getTexts(c.key).has_value(), c.asTexts);
    EXPECT_EQ(store->getNumbers(c.key).has_value(), c.asNumbers);
  }
  EXPECT_EQ(store->getNumber("i"), -5.0);
}

// --- clear and size ---

TEST_F(StoreTest, ClearEmptiesMemoryAndDisk) {
  {
    auto store = open();
    store->set("a", int32_t{1});
    store->set("b", "text"s);
    ASSERT_TRUE(store->flush());
    store->set("c", true);
    EXPECT_TRUE(store->clear());
    EXPECT_EQ(store->keyCount(), 0u);
    EXPECT_EQ(store->size(), 0u);
  }
  auto store = open();
  EXPECT_EQ(store->keyCount(), 0u);
  EXPECT_EQ(store->size(), 0u);
  EXPECT_TRUE(log_.empty());
}

TEST_F(StoreTest, SizeCountsKeysAndValuesAndIsZeroWhenEmpty) {
  auto store = open();
  EXPECT_EQ(store->size(), 0u);
  store->set("k", int32_t{1});
  const size_t one = store->size();
  EXPECT_GT(one, 0u);
  store->set("k", "a longer value than an int"s);
  EXPECT_GT(store->size(), one);
  store->set("k2", std::vector<double>{1, 2, 3});
  const size_t before = store->size();
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(open()->size(), before);
  store->remove("k");
  store->remove("k2");
  EXPECT_EQ(store->size(), 0u);
}

// --- store names map to files inside the data folder ---

const std::vector<std::string>& hostileNames() {
  static const std::vector<std::string> names = {"save",        "../escape", "../../etc/passwd",
                                                 "/etc/passwd", "a/b",       "a%2Fb",
                                                 "a_b",         "..",        ".",
                                                 "%2E",         "%",         "\0"s,
                                                 "x\0y"s,       "x",         "X",
                                                 "C:\\windows", "~/home",    "name.store",
                                                 "name",        "é",         "\n",
                                                 "-",           " ",         "a.store-journal"};
  return names;
}

TEST_F(StoreTest, HostileNamesStayInsideTheFolder) {
  const fs::path dir = fs::canonical(dir_);
  for (const std::string& name : hostileNames()) {
    SCOPED_TRACE("name '" + name + "'");
    auto store = open(name);
    store->set("name", name);
    ASSERT_TRUE(store->flush());
    const fs::path file = store->filePath();
    EXPECT_EQ(fs::canonical(file).parent_path(), dir);
    const std::string leaf = file.filename().string();
    EXPECT_EQ(leaf.find('\0'), std::string::npos);
    EXPECT_TRUE(leaf.ends_with(".store")) << leaf;
    EXPECT_NE(leaf.front(), '.') << "a dot file or a dot path: " << leaf;
  }
  // Nothing was created beside the data folder.
  EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.store"));
  EXPECT_FALSE(fs::exists(dir.parent_path() / "%2E%2E%2Fescape.store"));
  EXPECT_TRUE(log_.empty());
}

TEST_F(StoreTest, DistinctNamesGiveDistinctFiles) {
  for (const std::string& name : hostileNames()) {
    auto store = open(name);
    store->set("name", name);
    ASSERT_TRUE(store->flush());
  }
  size_t storeFiles = 0;
  for (const std::string& f : files()) storeFiles += f.ends_with(".store") ? 1 : 0;
  EXPECT_EQ(storeFiles, hostileNames().size());
  for (const std::string& name : hostileNames()) {
    EXPECT_EQ(open(name)->getText("name"), name) << "name '" << name << "'";
  }
}

// Places a store cannot have a file: it still works in memory, says so once, and every flush fails
// with one more line, creating nothing.
TEST_F(StoreTest, UnusablePlaceKeepsTheStoreInMemoryAndFlushFails) {
  writeBytes(dir_ / "plain file", "not a folder");
  struct Case {
    std::string what, dataDir, name;
    std::string why;  // the reason both log lines give
  };
  const std::string file = (dir_ / "plain file").string();
  const Case cases[] = {
      {"name too long", dir_.string(), std::string(300, 'n'), "name too long for a file name"},
      {"hostile name too long", dir_.string(), std::string(100, '/'), "name too long for a file name"},
      {"data folder is a file", file, "save", "cannot use data folder " + file + " (Not a directory)"},
      {"data folder inside a file", file + "/sub", "save", "cannot use data folder " + file + "/sub (Not a directory)"},
      {"no data folder", "", "save", "no data folder given"},
      {"empty name", dir_.string(), "", "empty name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines;
    auto store = KeyValueStore::open(c.dataDir, c.name, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_NE(store, nullptr);
    const std::string who = "store '" + c.name + "': ";
    EXPECT_EQ(lines, std::vector<std::string>{who + c.why + "; keeping its values in memory only"});
    store->set("k", int32_t{4});
    EXPECT_EQ(store->getInt("k"), 4);
    EXPECT_FALSE(store->flush());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], who + "not written, it has no file (" + c.why + ")");
    EXPECT_FALSE(store->clear());
    EXPECT_EQ(store->size(), 0u);
  }
  EXPECT_EQ(files(), std::set<std::string>{"plain file"});
}

// --- damaged and foreign files are set aside ---

// Folds the log a closed store keeps beside its file into the file, so that the file alone holds the record.
void foldIntoFile(const fs::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// True for a SQLite side file: a journal, a log or a log's index.
bool isSideFile(const std::string& name) {
  return name.ends_with("-journal") || name.ends_with("-wal") || name.ends_with("-shm");
}

// A valid store file that held many keys, so that it spans several pages; after `shrink` it holds one key
// and most of its pages are on the free list.
std::string bigStoreBytes(const fs::path& dir, bool shrink) {
  const fs::path sub = dir / "maker";
  fs::create_directory(sub);
  {
    auto store = KeyValueStore::open(sub.string(), "big", nullptr);
    for (int i = 0; i < 300; ++i) store->set("key" + std::to_string(i), std::string(100, 'v'));
    store->flush();
    if (shrink) {
      store->clear();
      store->set("left", true);
      store->flush();
    }
  }
  foldIntoFile(sub / "big.store");
  std::string bytes = readBytes(sub / "big.store");
  fs::remove_all(sub);
  return bytes;
}

// A SQLite file made by running `sql`.
std::string sqliteBytes(const fs::path& dir, const std::string& sql) {
  const fs::path p = dir / "made.db";
  sqlite3* db = nullptr;
  sqlite3_open(p.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  std::string bytes = readBytes(p);
  fs::remove(p);
  return bytes;
}

constexpr const char* kOurTable =
    "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";

// The marks of a store file, as SQL, with another application id or schema version when given.
std::string marks(int64_t appId = kStoreApplicationId, int64_t version = kStoreSchemaVersion) {
  return "PRAGMA application_id=" + std::to_string(appId) + "; PRAGMA user_version=" + std::to_string(version) + ";";
}
constexpr size_t kPageSize = 4096;
// Offset in the SQLite header of the first free-list page number (big-endian, 4 bytes).
constexpr size_t kFreeListTrunkAt = 32;

TEST_F(StoreTest, BadFileIsSetAsideAndTheStoreOpensEmpty) {
  const std::string big = bigStoreBytes(dir_, false);
  ASSERT_GT(big.size(), 4 * kPageSize);
  std::string headerless = big;
  headerless.replace(0, 16, 16, '\0');
  std::string scribbled = big;
  scribbled.replace(2 * kPageSize, kPageSize, kPageSize, '\xA5');
  // The record itself reads whole, but the next write would take pages from a broken free list.
  std::string freeListBroken = bigStoreBytes(dir_, true);
  const size_t trunk = (static_cast<unsigned char>(freeListBroken[kFreeListTrunkAt + 2]) << 8) |
                       static_cast<unsigned char>(freeListBroken[kFreeListTrunkAt + 3]);
  ASSERT_GT(trunk, 1u);
  freeListBroken.replace((trunk - 1) * kPageSize, kPageSize, kPageSize, '\xA5');
  std::mt19937 rng(1);
  std::string noise(3 * kPageSize, '\0');
  for (char& c : noise) c = static_cast<char>(rng());

  struct Case {
    std::string what, bytes;
    std::string verdict;  // what the log line says of the file; an open bracket: SQLite's own findings follow
  };
  const std::string malformed = "is damaged (database disk image is malformed)";
  const std::vector<Case> cases = {
      {"text", "hello, this is not a database\n", "is damaged (not a SQLite file)"},
      {"noise", noise, "is damaged (not a SQLite file)"},
      {"header only", big.substr(0, 100), malformed},
      {"truncated", big.substr(0, big.size() / 2), malformed},
      {"header wiped", headerless, "is damaged (not a SQLite file)"},
      {"page scribbled", scribbled, "is damaged ("},
      {"free list scribbled", freeListBroken, "is damaged ("},
      {"another program's database",
       sqliteBytes(dir_, "CREATE TABLE scores(who TEXT, points INTEGER);INSERT INTO scores VALUES('me', 3);"),
       "is not a store of ours (application id 0)"},
      {"our table, another application id", sqliteBytes(dir_, marks(7) + kOurTable),
       "is not a store of ours (application id 7)"},
      {"our id, another schema version", sqliteBytes(dir_, marks(kStoreApplicationId, 2) + kOurTable),
       "is not a store of ours (schema version 2)"},
      {"our id, no table", sqliteBytes(dir_, marks() + "CREATE TABLE other(x);"),
       "is not a store of ours (no such table: kv)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    writeBytes(dir_ / "save.store", c.bytes);

    auto store = open();
    EXPECT_EQ(store->keyCount(), 0u);
    std::vector<std::string> aside;
    for (const std::string& f : files()) {
      if (f.starts_with("save.store.damaged-") && !isSideFile(f)) aside.push_back(f);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(dir_ / aside[0]), c.bytes) << "the bad file is kept as it was";
    const std::string path = (dir_ / "save.store").string();
    ASSERT_EQ(log_.size(), 1u);
    const std::string start = "store 'save': " + path + " " + c.verdict;
    const std::string end = "; moved it to " + (dir_ / aside[0]).string() + " and opened empty";
    if (c.verdict.ends_with("(")) {
      EXPECT_TRUE(log_[0].starts_with(start) && log_[0].ends_with(end)) << log_[0];
    } else {
      EXPECT_EQ(log_[0], start + end);
    }

    // The new file is a working store.
    store->set("k", int32_t{1});
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(open()->getInt("k"), 1);
    EXPECT_EQ(log_.size(), 1u);
  }
}

// A row that does not decode costs only its own key: the rest of the record opens as written, nothing is set
// aside, one log line names the key, and the next flush writes the record without it.
TEST_F(StoreTest, ARowThatDoesNotDecodeLosesOnlyItsKey) {
  const std::string good = "INSERT INTO kv VALUES('good', 1, x'07000000');";  // int 7
  const struct {
    const char* what;
    const char* row;
  } cases[] = {
      {"a value of unknown kind", "INSERT INTO kv VALUES('k', 99, x'00');"},
      {"a value stored as text", "INSERT INTO kv VALUES('k', 3, 'text');"},
      {"a Boolean byte of 2", "INSERT INTO kv VALUES('k', 0, x'02');"},
      {"a Boolean of two bytes", "INSERT INTO kv VALUES('k', 0, x'0100');"},
      {"an int of the wrong width", "INSERT INTO kv VALUES('k', 1, x'070000');"},
      {"a Number cut short", "INSERT INTO kv VALUES('k', 2, x'0000');"},
      {"a list of texts cut short", "INSERT INTO kv VALUES('k', 4, x'0500000061');"},
      {"a list of numbers cut short", "INSERT INTO kv VALUES('k', 5, x'000000000000F03F00');"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    writeBytes(dir_ / "save.store", sqliteBytes(dir_, marks() + kOurTable + good + c.row));

    auto store = open();
    EXPECT_EQ(store->getInt("good"), 7);
    EXPECT_FALSE(store->has("k"));
    for (const std::string& f : files()) EXPECT_FALSE(f.starts_with("save.store.damaged-")) << "set aside: " << f;
    EXPECT_EQ(log_, std::vector<std::string>{"store 'save': the value under key 'k' does not decode; left out"});

    EXPECT_TRUE(store->flush());
    store.reset();
    log_.clear();
    store = open();
    EXPECT_EQ(store->getInt("good"), 7);
    EXPECT_TRUE(log_.empty()) << "the bad row is gone after a flush";
  }
}

// Every damaged file is set aside, but only the three newest stay: a store damaged again and again does not
// fill the data folder.
TEST_F(StoreTest, AtMostTheThreeNewestSetAsideFilesAreKept) {
  for (int i = 1; i <= 5; ++i) {
    writeBytes(dir_ / "save.store", "bad file " + std::to_string(i));
    writeBytes(dir_ / "save.store-journal", "journal " + std::to_string(i));
    open();
  }
  std::set<std::string> kept, journals;
  for (const std::string& f : files()) {
    if (!f.starts_with("save.store.damaged-") || (isSideFile(f) && !f.ends_with("-journal"))) continue;
    (f.ends_with("-journal") ? journals : kept).insert(readBytes(dir_ / f));
  }
  EXPECT_EQ(kept, (std::set<std::string>{"bad file 3", "bad file 4", "bad file 5"}));
  EXPECT_EQ(journals, (std::set<std::string>{"journal 3", "journal 4", "journal 5"}));
}

TEST_F(StoreTest, EachBadFileKeepsItsOwnNameAndItsJournal) {
  const std::string bad[] = {"first bad file", "second bad file", "third bad file"};
  for (const std::string& bytes : bad) {
    writeBytes(dir_ / "save.store", bytes);
    writeBytes(dir_ / "save.store-journal", "journal of " + bytes);
    open();
    EXPECT_FALSE(fs::exists(dir_ / "save.store-journal")) << "a stale journal must not meet the new file";
  }
  std::set<std::string> kept;
  for (const std::string& f : files()) {
    if (f.starts_with("save.store.damaged-") && !isSideFile(f)) {
      kept.insert(readBytes(dir_ / f));
      EXPECT_EQ(readBytes(dir_ / (f + "-journal")), "journal of " + readBytes(dir_ / f));
    }
  }
  EXPECT_EQ(kept, std::set<std::string>(std::begin(bad), std::end(bad)));
  EXPECT_EQ(log_.size(), std::size(bad));
}

// Something other than a regular file planted at the store's path is never opened through: a link is not
// followed (so no record is read from or written to a file outside the data folder), a folder or a pipe is
// not taken for a store. The entry is set aside like a damaged file and the store writes a new file.
TEST_F(StoreTest, PathThatIsNotARegularFileIsSetAsideAndNeverFollowed) {
  std::string otherTmpl = (fs::temp_directory_path() / "bg-store-outside-XXXXXX").string();
  ASSERT_NE(mkdtemp(otherTmpl.data()), nullptr);
  const fs::path outside = otherTmpl;
  // A store of ours outside the data folder, holding a record of its own.
  {
    auto foreign = KeyValueStore::open(outside.string(), "victim", nullptr);
    foreign->set("k", int32_t{99});
    ASSERT_TRUE(foreign->flush());
  }
  const fs::path victim = outside / "victim.store";
  const std::string victimBytes = readBytes(victim);
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a link to a store outside", [&](const fs::path& p) { fs::create_symlink(victim, p); }},
      {"a link to nothing", [&](const fs::path& p) { fs::create_symlink(outside / "made-here.store", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    log_.clear();
    c.plant(dir_ / "save.store");
    auto store = open();
    EXPECT_FALSE(store->has("k")) << "the record outside was read";
    store->set("k", int32_t{1});
    EXPECT_TRUE(store->flush());
    store.reset();
    EXPECT_EQ(readBytes(victim), victimBytes) << "the record outside was written";
    EXPECT_FALSE(fs::exists(outside / "made-here.store")) << "a file was made outside the data folder";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "save.store")));
    EXPECT_EQ(open()->getInt("k"), 1);
    ASSERT_EQ(log_.size(), 1u);
    const std::string path = (dir_ / "save.store").string();
    EXPECT_TRUE(log_[0].starts_with("store 'save': " + path + " is not used (not a regular file); moved it to " + path +
                                    ".damaged-"))
        << log_[0];
    EXPECT_TRUE(log_[0].ends_with(" and opened empty")) << log_[0];
  }
  fs::remove_all(outside);
}

// Processes started at once on a fresh folder all get the one file: whichever creates the table first, the
// others read it and every one of them can write to disk.
TEST_F(StoreTest, ProcessesCreatingTheStoreAtOnceAllWriteToDisk) {
  constexpr int kRounds = 40;
  constexpr int kProcesses = 4;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path dir = dir_ / std::to_string(round);
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(gate[1]);
        char go = 0;
        (void)!read(gate[0], &go, 1);  // every child starts when the parent closes the gate
        bool quiet = true;
        auto store = KeyValueStore::open(dir.string(), "save", [&](const std::string&) { quiet = false; });
        store->set("p" + std::to_string(p), int32_t{p});
        _exit(quiet && store->flush() ? 0 : 1);
      }
      children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);
    int failed = 0;
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_EQ(failed, 0) << "a process could not use the file";
    auto store = KeyValueStore::open(dir.string(), "save", [this](const std::string& l) { log_.push_back(l); });
    // Each wrote what it had read plus its own key: the last record holds one to all of them.
    EXPECT_GE(store->keyCount(), 1u);
    EXPECT_TRUE(log_.empty());
  }
}

// --- failed writes ---

constexpr rlim_t kFullDiskBytes = 64 * 1024;

// Ends a death-test child with a reason.
[[noreturn]] void failChild(const std::string& why) {
  fprintf(stderr, "%s\n", why.c_str());
  _exit(1);
}

// Another writer holding the file makes the write fail, logged once, and the file keeps its record; a
// reader in the middle of its read does not stop a write (the log keeps the reader's view apart).
TEST_F(StoreTest, FailedFlushLogsOnceAndKeepsThePreviousRecord) {
  struct Case {
    std::string what, lockSql;
    bool writes;
  };
  const Case cases[] = {
      {"another writer", "BEGIN EXCLUSIVE", false},
      {"another writer waiting to commit", "BEGIN IMMEDIATE; DELETE FROM kv", false},
      {"a reader", "BEGIN; SELECT count(*) FROM kv", true},
  };
  int32_t gen = 0;
  auto store = open();
  store->set("k", ++gen);
  ASSERT_TRUE(store->flush());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.clear();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(store->filePath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, c.lockSql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    store->set("k", gen + 1);
    EXPECT_EQ(store->flush(), c.writes);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    if (c.writes) {
      EXPECT_TRUE(log_.empty());
      EXPECT_EQ(open()->getInt("k"), ++gen);
      continue;
    }
    EXPECT_EQ(log_, std::vector<std::string>{"store 'save': cannot write " + store->filePath() +
                                             " (database is locked); it keeps its previous record"});
    EXPECT_EQ(open()->getInt("k"), gen);
    EXPECT_TRUE(store->flush()) << "the store recovers once the file is free: " << log_.back();
    EXPECT_EQ(open()->getInt("k"), ++gen);
  }
}

// A row refused in the middle of the write (here by a trigger another program planted) stops the write there:
// nothing of the new record reaches the file, not even the rows written before or after the refused one.
TEST_F(StoreTest, ARefusedRowFailsTheWholeFlushAndTheFileKeepsItsRecord) {
  auto store = open();
  for (const char* key : {"a", "b", "c"}) store->set(key, int32_t{1});
  ASSERT_TRUE(store->flush());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(store->filePath().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'b' "
                         "BEGIN SELECT RAISE(ABORT, 'b is refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);

  for (const char* key : {"a", "b", "c"}) store->set(key, int32_t{2});
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(log_, std::vector<std::string>{"store 'save': cannot write " + store->filePath() +
                                           " (b is refused); it keeps its previous record"});
  auto reread = open();
  EXPECT_EQ(reread->keyCount(), 3u);
  for (const char* key : {"a", "b", "c"}) EXPECT_EQ(reread->getInt(key), 1) << key;
}

// A full disk, made by a file size limit in a child process: the write fails part way, the file keeps the
// old record, and once there is room again the same store writes.
TEST_F(StoreTest, FullDiskFailsTheFlushAndTheStoreRecovers) {
  auto run = [this] {
    signal(SIGXFSZ, SIG_IGN);
    auto store = open();
    store->set("k", int32_t{1});
    if (!store->flush()) failChild("first flush");
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{kFullDiskBytes, limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &full);
    for (int i = 0; i < 200; ++i) store->set("big" + std::to_string(i), std::string(1000, 'b'));
    if (store->flush()) failChild("flush on a full disk succeeded");
    if (log_.size() != 1) failChild("log lines: " + std::to_string(log_.size()));
    if (open()->keyCount() != 1) failChild("the old record was not kept whole");
    setrlimit(RLIMIT_FSIZE, &limit);
    if (!store->flush()) failChild("flush with room again: " + log_.back());
    if (open()->keyCount() != 201) failChild("the new record was not written");
    _exit(0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

// --- data folders the player's machine makes awkward ---

// A data folder reached through links (a linked home folder, a linked folder inside it) keeps saves like any
// other; the file is made in the real folder.
TEST_F(StoreTest, FolderReachedThroughLinksKeepsSaves) {
  fs::create_directories(dir_ / "real" / "share");
  fs::create_directory_symlink(dir_ / "real", dir_ / "home");
  fs::create_directory_symlink("share", dir_ / "real" / "linked-share");
  const std::string dataDir = (dir_ / "home" / "linked-share" / "Game").string();
  auto store = KeyValueStore::open(dataDir, "save", [this](const std::string& l) { log_.push_back(l); });
  store->set("k", int32_t{5});
  ASSERT_TRUE(store->flush()) << (log_.empty() ? "" : log_[0]);
  store.reset();
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / "real" / "share" / "Game" / "save.store")));
  EXPECT_EQ(KeyValueStore::open(dataDir, "save", nullptr)->getInt("k"), 5);
  EXPECT_TRUE(log_.empty()) << log_[0];
}

// True when a child process can have mounts of its own (root, or a kernel that lets it): the folder tests
// below then make a read-only folder or a full disk without touching the machine's.
bool canMountPrivately() {
  const pid_t child = fork();
  if (child == 0)
    _exit(unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a child: mounts of its own from now on, or the child fails.
void ownMounts() {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    failChild("no mounts of its own");
}

// A store holding one key, written and closed; with `alone`, its log folded in and removed, so the file is
// all there is (as a store closed by an older build leaves it).
void writeOneKey(const fs::path& dir, bool alone) {
  auto store = KeyValueStore::open(dir.string(), "save", nullptr);
  store->set("k", int32_t{7});
  ASSERT_TRUE(store->flush());
  store.reset();
  if (alone) foldIntoFile(dir / "save.store");
  if (alone) fs::remove(dir / "save.store-shm");
}

// The store in a folder that cannot take a write reads its record (so Continue is offered), says once that it
// cannot write, fails each save with a line, and keeps the values in memory.
void expectReadButNotWritten(const std::string& dir) {
  std::vector<std::string> lines;
  auto store = KeyValueStore::open(dir, "save", [&](const std::string& l) { lines.push_back(l); });
  if (store->getInt("k") != 7) failChild("the record was not read: " + (lines.empty() ? std::string() : lines[0]));
  if (lines.size() != 1 || lines[0].find("cannot write") == std::string::npos)
    failChild("open: " + (lines.empty() ? std::string("no line") : lines[0]));
  store->set("k", int32_t{8});
  if (store->flush()) failChild("a save succeeded");
  if (lines.size() != 2) failChild("the failed save wrote no line");
  if (store->getInt("k") != 8) failChild("the value in memory was lost");
}

// A read-only folder: mounted read-only when the test can have mounts of its own, else (not root) a folder
// without write permission.
TEST_F(StoreTest, ReadOnlyFolderStillOffersItsRecord) {
  const bool mounts = canMountPrivately();
  if (!mounts && geteuid() == 0) GTEST_SKIP() << "root without mounts of its own cannot make a read-only folder";
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the file alone" : "the file with its log");
    const fs::path dir = dir_ / (alone ? "alone" : "with-log");
    fs::create_directory(dir);
    writeOneKey(dir, alone);
    auto run = [&] {
      if (mounts) {
        ownMounts();
        if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
          failChild("no read-only bind");
      } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
      }
      expectReadButNotWritten(dir.string());
      _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
    fs::permissions(dir, fs::perms::owner_all);
  }
}

// A small file system filled to the last byte: the record is still read and offered, saves fail, and once
// there is room again the same store saves.
TEST_F(StoreTest, FullFileSystemStillOffersItsRecordAndSavesOnceThereIsRoom) {
  if (!canMountPrivately()) GTEST_SKIP() << "no mounts of its own, so no small file system to fill";
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the file alone" : "the file with its log");
    auto run = [&] {
      ownMounts();
      const fs::path disk = dir_ / "disk";
      fs::create_directory(disk);
      if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0) failChild("no tmpfs");
      const fs::path dir = disk / "data";
      fs::create_directory(dir);
      writeOneKey(dir, alone);
      {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
      }
      expectReadButNotWritten(dir.string());
      fs::remove(disk / "filler");
      auto store = KeyValueStore::open(dir.string(), "save", nullptr);
      store->set("k", int32_t{9});
      if (!store->flush()) failChild("no save with room again");
      if (KeyValueStore::open(dir.string(), "save", nullptr)->getInt("k") != 9) failChild("the save was not kept");
      _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
  }
}

// --- a process killed while writing ---

constexpr int kKills = 100;
constexpr int kRecordKeys = 50;
constexpr int kMaxKillDelayUs = 25000;
constexpr int kChildFlushFailed = 3;
// The texts of a record take one of kTextLengths lengths, kTextStep bytes apart.
constexpr int kTextLengths = 7;
constexpr size_t kTextStep = 120;

std::string recordText(int32_t gen) {
  return std::string(static_cast<size_t>(gen % kTextLengths) * kTextStep, 'x') + std::to_string(gen);
}

// One record: every key holds generation `gen`; the texts change length so the file grows and shrinks.
void writeRecord(KeyValueStore& store, int32_t gen) {
  for (int k = 0; k < kRecordKeys; ++k) {
    store.set("n" + std::to_string(k), gen);
    store.set("t" + std::to_string(k), recordText(gen));
  }
}

// The generation of the record in `store`, 0 when empty, or -1 when keys disagree or are missing.
int32_t recordGeneration(const KeyValueStore& store) {
  if (store.keyCount() == 0) return 0;
  if (store.keyCount() != 2 * kRecordKeys) return -1;
  const std::optional<int32_t> gen = store.getInt("n0");
  if (!gen) return -1;
  const std::string text = recordText(*gen);
  for (int k = 0; k < kRecordKeys; ++k) {
    if (store.getInt("n" + std::to_string(k)) != gen || store.getText("t" + std::to_string(k)) != text) return -1;
  }
  return *gen;
}

// Writes records in a loop until killed, telling the parent when each generation's flush starts (as its
// negative) and when it is done.
[[noreturn]] void writeUntilKilled(const std::string& dir, int reportFd) {
  auto store = KeyValueStore::open(dir, "crash", nullptr);
  int32_t gen = std::max(recordGeneration(*store), 0);
  for (;;) {
    writeRecord(*store, ++gen);
    const int32_t starting = -gen;
    if (write(reportFd, &starting, sizeof starting) != sizeof starting) _exit(kChildFlushFailed);
    if (!store->flush()) _exit(kChildFlushFailed);
    if (write(reportFd, &gen, sizeof gen) != sizeof gen) _exit(kChildFlushFailed);
  }
}

TEST_F(StoreTest, KilledWriterAlwaysLeavesOneWholeRecord) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, kMaxKillDelayUs);
  int32_t committed = 0;   // newest generation a writer reported flushed
  int killedMidWrite = 0;  // kills that landed between the start and the end of a flush
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      writeUntilKilled(dir_.string(), fds[1]);
    }
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    int32_t gen = 0, last = 0;
    while (read(fds[0], &gen, sizeof gen) == sizeof gen) {
      committed = std::max(committed, gen);
      last = gen;
    }
    close(fds[0]);
    if (last < 0) ++killedMidWrite;

    auto store = KeyValueStore::open(dir_.string(), "crash", [this](const std::string& l) { log_.push_back(l); });
    const int32_t found = recordGeneration(*store);
    ASSERT_NE(found, -1) << "a mix of generations or a partial record";
    ASSERT_GE(found, committed) << "a flushed record was lost";
    ASSERT_TRUE(log_.empty()) << log_[0];
  }
  RecordProperty("kills_mid_write", killedMidWrite);
  EXPECT_GT(committed, 0);
  EXPECT_GT(killedMidWrite, 0) << "no kill landed inside a write, so none was tested";
}

}  // namespace
}  // namespace bg
