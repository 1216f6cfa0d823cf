#include "platform/store/kv_store.h"
#include "platform/store/store_sync.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/store/store_codec.h"
#include "platform/store/store_file.h"

namespace bg {
namespace {

// How long a write waits for another connection to the same file before it fails.
constexpr int kBusyTimeoutMs = 200;
// An open that found the file busy is tried this many times, this far apart (a second in all).
constexpr int kOpenTries = 200;
constexpr int kOpenRetryMs = 5;
// Lowest byte of a SQLite result code: the primary code.
constexpr int kPrimaryCodeMask = 0xFF;
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// First bytes of every SQLite database file.
constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);

// Write-ahead log. A commit appends the changed pages to NAME.store-wal and syncs that one file, once (twice
// when the log starts afresh: its header is synced first); the pages reach the database file only at a
// checkpoint. A process killed at any point leaves the log with whole commits and at most one torn tail,
// which the next open drops: the old record, whole, or the new one, whole. With synchronous=FULL the same
// holds for a power cut. (A rollback journal syncs four times a commit and deletes a file.)
// Checkpoints run at quiet moments, not inside a save: when the store opens (folding in what the last run
// left) and when it closes (SQLite then removes the log, so a closed store is one self-contained file,
// which is what gets moved aside when it is damaged). Only a log grown past 4000 pages in one run (thousands
// of saves) is checkpointed after the save that passed it, once that record is already on disk, so the log
// stays bounded.
// (The browser build uses a rollback journal instead: see store_sync.h.)
std::string setupSql() {
  return std::string(kStoreJournalSql) + " PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=4000;";
}

// Marks a new file as ours and creates its one table. Runs inside the write transaction that found the file
// still empty, so a second process opening the same new file either waits for it or sees the table made.
std::string createSql() {
  return "PRAGMA application_id=" + std::to_string(kStoreApplicationId) + ";"
         "PRAGMA user_version=" + std::to_string(kStoreSchemaVersion) + ";"
         "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
}

// A store name as it can appear in one log line: control bytes, quotes and backslashes as \xHH.
std::string printable(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < kFirstPrintable || byte == kDelete || c == '\'' || c == '\\') {
      char buf[sizeof "\\xFF"];
      std::snprintf(buf, sizeof buf, "\\x%02X", byte);
      out += buf;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool isDamage(int rc) {
  const int primary = rc & kPrimaryCodeMask;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The open database and its prepared statements, or, when the store has no usable file, why not.
struct Connection {
  sqlite3* conn = nullptr;
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* deleteAll = nullptr;
  std::string unavailable;

  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }
  void close() {
    sqlite3_finalize(insert);
    sqlite3_finalize(deleteAll);
    sqlite3_close(conn);
    insert = deleteAll = nullptr;
    conn = nullptr;
  }
};

// How reading a store file ended.
enum class Opened { Ready, Damaged, NotOurs, NotAFile, Failed };

struct OpenResult {
  Opened outcome = Opened::Failed;
  std::string reason;
  bool busy = false;  // another connection held the file at a moment SQLite does not wait for
  // Keys of rows that did not decode: each is left out alone, so one bad value costs only its own key.
  std::vector<std::string> leftOut = {};
};

// Runs a statement that yields one integer.
int queryInt(sqlite3* conn, const char* sql, int64_t& out) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(conn, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      out = sqlite3_column_int64(stmt, 0);
      rc = SQLITE_OK;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

OpenResult failure(int rc, sqlite3* conn) {
  return {isDamage(rc) ? Opened::Damaged : Opened::Failed, conn ? sqlite3_errmsg(conn) : sqlite3_errstr(rc),
          (rc & kPrimaryCodeMask) == SQLITE_BUSY};
}

// Checks the integrity of the file and reads every row into `values`.
OpenResult readRecord(sqlite3* conn, std::map<std::string, StoreValue>& values) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(conn, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failure(rc, conn);
  rc = sqlite3_step(stmt);
  std::string verdict;
  if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return failure(rc, conn);
  if (verdict != "ok") return {Opened::Damaged, verdict};

  rc = sqlite3_prepare_v2(conn, "SELECT key, kind, value FROM kv", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    OpenResult r = failure(rc, conn);
    if (r.outcome == Opened::Failed && (rc & kPrimaryCodeMask) == SQLITE_ERROR) r.outcome = Opened::NotOurs;
    return r;
  }
  OpenResult result{Opened::Ready, {}};
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const bool keyIsText = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
    std::string key = keyIsText ? std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                              sqlite3_column_bytes(stmt, 0))
                                : std::string();
    std::optional<StoreValue> v;
    if (keyIsText && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER && sqlite3_column_type(stmt, 2) == SQLITE_BLOB) {
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt, 2));
      const int64_t kind = sqlite3_column_int64(stmt, 1);
      if (kind == static_cast<int>(kind)) {
        v = decodeStoreValue(static_cast<int>(kind), std::string_view(blob ? blob : "", sqlite3_column_bytes(stmt, 2)));
      }
    }
    // A row that does not decode (an unknown kind, bytes that do not fit it, columns of the wrong types) is
    // left out on its own: its key reads as absent and the rest of the record stands. The next flush writes
    // the record without it.
    if (!v) {
      result.leftOut.push_back(std::move(key));
      continue;
    }
    values.emplace(std::move(key), std::move(*v));
  }
  if (result.outcome == Opened::Ready && rc != SQLITE_DONE) result = failure(rc, conn);
  sqlite3_finalize(stmt);
  return result;
}

// True when nothing is at `path`, or a regular file. A link, a folder or a pipe planted there is not opened:
// a link would carry the record outside the data folder, and reading a pipe waits for ever.
bool regularOrAbsent(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

// True when `path` is absent, empty or starts as a SQLite file. Checked before SQLite sees the file, because
// SQLite would play a journal lying beside it into it, or wipe that journal, before finding it is no database.
// A killed write never leaves a file without this header: SQLite rewrites page 1 whole, header included.
bool emptyOrSqlite(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  char header[kSqliteHeader.size()] = {};
  in.read(header, sizeof header);
  const auto got = static_cast<size_t>(in.gcount());
  return got == 0 || std::string_view(header, got) == kSqliteHeader;
}

// Creates the schema when the file is still empty. Another process may be creating it at the same moment:
// the write transaction waits for it, and once it is ours the file is looked at again, so the loser finds
// the winner's table instead of failing to make its own.
int createIfEmpty(sqlite3* conn) {
  int rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  // Inside a write transaction a new file already counts one page; an empty schema is what marks it new.
  int64_t objects = 0;
  rc = queryInt(conn, "SELECT count(*) FROM sqlite_master", objects);
  if (rc == SQLITE_OK && objects == 0) rc = sqlite3_exec(conn, createSql().c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && !sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

// Opens `path` into `db`, creating the schema in an empty file, and reads its record into `values`.
OpenResult openFile(const std::string& path, Connection& db, std::map<std::string, StoreValue>& values) {
  if (!regularOrAbsent(path)) return {Opened::NotAFile, "not a regular file"};
  if (!emptyOrSqlite(path)) return {Opened::Damaged, "not a SQLite file"};
  std::vector<std::string> leftOut;
  // No-follow: a link planted at the path between the check above and here is refused, not followed.
  int rc = sqlite3_open_v2(path.c_str(), &db.conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  sqlite3_busy_timeout(db.conn, kBusyTimeoutMs);

  // The first read also recovers the log a killed write left behind.
  int64_t pages = 0;
  rc = queryInt(db.conn, "PRAGMA page_count", pages);
  if (rc == SQLITE_OK && pages == 0) rc = createIfEmpty(db.conn);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  int64_t appId = 0, version = 0;
  rc = queryInt(db.conn, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = queryInt(db.conn, "PRAGMA user_version", version);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  if (appId != kStoreApplicationId) return {Opened::NotOurs, "application id " + std::to_string(appId)};
  if (version != kStoreSchemaVersion) return {Opened::NotOurs, "schema version " + std::to_string(version)};
  OpenResult r = readRecord(db.conn, values);
  if (r.outcome != Opened::Ready) return r;
  leftOut = std::move(r.leftOut);
  rc = sqlite3_exec(db.conn, setupSql().c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  // A quiet moment: what earlier runs left in the log goes into the file. Another process reading the file
  // may keep part of the log; that is fine, the next checkpoint takes it.
  sqlite3_wal_checkpoint_v2(db.conn, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  // The log's first commit also syncs the log's header and, for a new log file, the folder. One commit of
  // an unchanged mark here pays for those now, so that every save afterwards syncs once.
  rc = sqlite3_exec(db.conn, ("PRAGMA user_version=" + std::to_string(kStoreSchemaVersion)).c_str(), nullptr,
                    nullptr, nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  rc = sqlite3_prepare_v2(db.conn, "INSERT INTO kv(key, kind, value) VALUES(?, ?, ?)", -1, &db.insert, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db.conn, "DELETE FROM kv", -1, &db.deleteAll, nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  return {Opened::Ready, {}, false, std::move(leftOut)};
}

}  // namespace

struct KeyValueStore::Db : Connection {};

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& dataDir, const std::string& name,
                                                   LogFn log) {
  std::unique_ptr<KeyValueStore> store(new KeyValueStore());
  store->name_ = name;
  store->log_ = std::move(log);
  store->db_ = std::make_unique<Db>();
  Db& db = *store->db_;
  const std::string who = "store '" + printable(name) + "': ";
  const auto memoryOnly = [&](const std::string& why) {
    db.close();
    store->values_.clear();
    db.unavailable = why;
    if (store->log_) store->log_(who + why + "; keeping its values in memory only");
  };

  const std::optional<std::string> fileName = storeFileName(name);
  if (!fileName) {
    memoryOnly(name.empty() ? "empty name" : "name too long for a file name");
    return store;
  }
  if (dataDir.empty()) {
    memoryOnly("no data folder given");
    return store;
  }
  std::error_code ec;
  // An absolute path also keeps SQLite from reading a folder named "file:..." as a URI.
  const std::filesystem::path dir = std::filesystem::absolute(dataDir, ec);
  if (!ec) std::filesystem::create_directories(dir, ec);
  if (ec) {
    memoryOnly("cannot use data folder " + dataDir + " (" + ec.message() + ")");
    return store;
  }
  store->path_ = (dir / *fileName).string();
  const std::string& path = store->path_;

  OpenResult first = openFile(path, db, store->values_);
  // Some steps of opening (switching a new file to its log, recovering a log) give up at once when
  // another process is at the same step, instead of waiting: the open is tried again for a while.
  for (int attempt = 1; first.busy && attempt < kOpenTries; ++attempt) {
    db.close();
    store->values_.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
    first = openFile(path, db, store->values_);
  }
  if (first.outcome == Opened::Ready) {
    for (const std::string& key : first.leftOut)
      if (store->log_) store->log_(who + "the value under key '" + printable(key) + "' does not decode; left out");
    return store;
  }
  if (first.outcome == Opened::Failed) {
    memoryOnly("cannot open " + path + " (" + first.reason + ")");
    return store;
  }
  db.close();
  store->values_.clear();
  const std::string what = path +
                           (first.outcome == Opened::Damaged  ? " is damaged ("
                            : first.outcome == Opened::NotOurs ? " is not a store of ours ("
                                                               : " is not used (") +
                           first.reason + ")";
  const SetAside aside = setFileAside(path);
  if (!aside.moved) {
    memoryOnly(what + " and cannot be moved aside (" + aside.error + ")");
    return store;
  }
  const std::string moved = what + "; moved it to " + aside.path;
  pruneSetAside(path);
  const OpenResult fresh = openFile(path, db, store->values_);
  if (fresh.outcome != Opened::Ready) {
    memoryOnly(moved + ", but cannot open a new " + path + " (" + fresh.reason + ")");
    return store;
  }
  if (store->log_) store->log_(who + moved + " and opened empty");
  return store;
}

KeyValueStore::~KeyValueStore() = default;

const StoreValue* KeyValueStore::get(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

namespace {

template <class T>
std::optional<T> typed(const StoreValue* v) {
  if (v == nullptr) return std::nullopt;
  if (const T* x = std::get_if<T>(v)) return *x;
  return std::nullopt;
}

}  // namespace

std::optional<bool> KeyValueStore::getBool(const std::string& key) const { return typed<bool>(get(key)); }

std::optional<int32_t> KeyValueStore::getInt(const std::string& key) const { return typed<int32_t>(get(key)); }

std::optional<double> KeyValueStore::getNumber(const std::string& key) const {
  const StoreValue* v = get(key);
  if (const std::optional<int32_t> i = typed<int32_t>(v)) return static_cast<double>(*i);
  return typed<double>(v);
}

std::optional<std::string> KeyValueStore::getText(const std::string& key) const {
  return typed<std::string>(get(key));
}

std::optional<std::vector<std::string>> KeyValueStore::getTexts(const std::string& key) const {
  return typed<std::vector<std::string>>(get(key));
}

std::optional<std::vector<double>> KeyValueStore::getNumbers(const std::string& key) const {
  return typed<std::vector<double>>(get(key));
}

void KeyValueStore::set(const std::string& key, StoreValue v) { values_.insert_or_assign(key, std::move(v)); }

void KeyValueStore::remove(const std::string& key) { values_.erase(key); }

bool KeyValueStore::flush() {
  const std::string who = "store '" + printable(name_) + "': ";
  if (!db_->conn) {
    if (log_) log_(who + "not written, it has no file (" + db_->unavailable + ")");
    return false;
  }
  sqlite3* conn = db_->conn;
  // Every statement below runs inside the one transaction; the first failure ends the loop.
  int rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(db_->deleteAll);
    sqlite3_reset(db_->deleteAll);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
  }
  std::string bytes;
  for (auto it = values_.begin(); rc == SQLITE_OK && it != values_.end(); ++it) {
    bytes = encodeStoreValue(it->second);
    sqlite3_stmt* insert = db_->insert;
    rc = sqlite3_bind_text(insert, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(insert, 2, storeKind(it->second));
    // A non-null pointer even for no bytes: a null one would store NULL instead of an empty value.
    if (rc == SQLITE_OK) rc = sqlite3_bind_blob(insert, 3, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(insert);
    rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
  std::string kept;
  if (rc == SQLITE_OK && afterStoreWrite(path_, &kept)) return true;
  if (rc == SQLITE_OK) {
    if (log_) log_(who + "cannot keep " + path_ + " (" + kept + ")");
    return false;
  }
  const std::string error = sqlite3_errmsg(conn);
  if (!sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
  if (log_) log_(who + "cannot write " + path_ + " (" + error + "); it keeps its previous record");
  return false;
}

bool KeyValueStore::clear() {
  values_.clear();
  return flush();
}

size_t KeyValueStore::size() const {
  size_t n = 0;
  for (const auto& [key, v] : values_) n += key.size() + storeValueBytes(v);
  return n;
}

}  // namespace bg
