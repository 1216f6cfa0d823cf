#include "platform/store/kv_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/store/store_codec.h"
#include "platform/store/store_file.h"
#include "platform/store/store_sync.h"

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

// Write-ahead log. A commit appends the changed pages to NAME.store-wal and syncs that one file, once; the
// pages reach the database file only at a checkpoint. A process killed at any point leaves the log with whole
// commits and at most one torn tail, which the next open drops: the old record, whole, or the new one, whole.
// With synchronous=FULL the same holds for a power cut. (A rollback journal syncs four times a commit.)
// The log and its index stay beside the file between runs (no checkpoint when the store closes), so an open
// or a close that writes nothing syncs nothing. A log that starts afresh syncs its header, and the first sync
// of a log opened by a process syncs the folder too: the open pays both with one commit of an unchanged mark,
// so that every save afterwards syncs once. Checkpoints run on a thread of their own once the log holds
// kFoldFrames pages (see foldLog), never inside a save; journal_size_limit trims a log that a burst made long.
// (The browser build uses a rollback journal instead: see store_sync.h.)
constexpr int kFoldFrames = 160;
// Bytes a log is cut back to when it starts afresh: kFoldFrames pages of 4 KiB with their frame headers.
constexpr int64_t kLogSizeLimit = 704 * 1024;

std::string setupSql() {
  return std::string(kStoreJournalSql) + " PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;" +
         " PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit) + ";";
}

// One commit that changes no value: it makes the connection's first sync of the log (with its folder, and the
// header of a log started afresh) happen now, not inside the next save.
std::string touchSql() { return "PRAGMA user_version=" + std::to_string(kStoreSchemaVersion) + ";"; }

// Marks a new file as ours and creates its one table. Runs inside the write transaction that found the file
// still empty, so a second process opening the same new file either waits for it or sees the table made.
std::string createSql() {
  return "PRAGMA application_id=" + std::to_string(kStoreApplicationId) +
         ";"
         "PRAGMA user_version=" +
         std::to_string(kStoreSchemaVersion) +
         ";"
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
  std::string readOnly;    // why the file could only be read, when it could not be written at the open
  bool immutable = false;  // opened read-only, as a file on read-only media
  int logFrames = 0;       // pages in the log after the last commit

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
  // Takes over the open database of `other`, which is left closed.
  void adopt(Connection& other) {
    close();
    std::swap(conn, other.conn);
    std::swap(insert, other.insert);
    std::swap(deleteAll, other.deleteAll);
    readOnly = std::move(other.readOnly);
    immutable = other.immutable;
    watchLog();
  }
  // Keeps logFrames up to date after each commit. Set after the pragmas, since wal_autocheckpoint installs a
  // hook of its own.
  void watchLog() {
    sqlite3_wal_hook(
        conn,
        [](void* frames, sqlite3*, const char*, int n) {
          *static_cast<int*>(frames) = n;
          return SQLITE_OK;
        },
        &logFrames);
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
  sqlite3_db_config(db.conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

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
  // The record is read. A file that cannot be written now (a read-only folder, a full disk) keeps it: the
  // store opens, and its saves fail and say so until the file can be written again.
  rc = sqlite3_exec(db.conn, setupSql().c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    db.watchLog();
    if (kStoreSyncsAtOpen) rc = sqlite3_exec(db.conn, touchSql().c_str(), nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) {
    if (isDamage(rc) || (rc & kPrimaryCodeMask) == SQLITE_BUSY) return failure(rc, db.conn);
    db.readOnly = sqlite3_errmsg(db.conn);
  }
  rc = sqlite3_prepare_v2(db.conn, "INSERT INTO kv(key, kind, value) VALUES(?, ?, ?)", -1, &db.insert, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db.conn, "DELETE FROM kv", -1, &db.deleteAll, nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  return {Opened::Ready, {}, false, std::move(leftOut)};
}

// `path` as a SQLite URI naming a file on read-only media: read as it is, without the log and its index, which
// a read-only folder may lack and cannot be given.
std::string immutableUri(const std::string& path) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[sizeof "%FF"];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri.push_back(c);
    }
  }
  return uri + "?immutable=1";
}

// Reads the record of a file that cannot be opened for writing (a read-only folder without the log's
// index, a disk too full for one), as the file holds it.
OpenResult readOnlyFile(const std::string& path, Connection& db, std::map<std::string, StoreValue>& values) {
  int rc = sqlite3_open_v2(immutableUri(path).c_str(), &db.conn,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW, nullptr);
  int64_t appId = 0, version = 0;
  if (rc == SQLITE_OK) rc = queryInt(db.conn, "PRAGMA application_id", appId);
  if (rc == SQLITE_OK) rc = queryInt(db.conn, "PRAGMA user_version", version);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  if (appId != kStoreApplicationId || version != kStoreSchemaVersion) return {Opened::Failed, "not a store of ours"};
  OpenResult r = readRecord(db.conn, values);
  if (r.outcome != Opened::Ready) return r;
  db.immutable = true;
  db.readOnly = "the file can only be read";
  rc = sqlite3_prepare_v2(db.conn, "INSERT INTO kv(key, kind, value) VALUES(?, ?, ?)", -1, &db.insert, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db.conn, "DELETE FROM kv", -1, &db.deleteAll, nullptr);
  if (rc != SQLITE_OK) return failure(rc, db.conn);
  return r;
}

// Folds the log into the file on a connection of its own: a checkpoint that holds saves back while it runs and
// leaves the log to start afresh, then the unchanged mark, so that the new log's header is synced here and not
// by the next save. A failure (a busy file, a full disk) leaves the log as it was, whole.
void foldLog(const std::string& path) {
  sqlite3* conn = nullptr;
  if (sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(conn, kBusyTimeoutMs);
    sqlite3_db_config(conn, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_exec(conn, setupSql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_wal_checkpoint_v2(conn, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK)
      sqlite3_exec(conn, touchSql().c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(conn);
}

}  // namespace

// The connection, and the thread folding its log while the game goes on.
struct KeyValueStore::Db : Connection {
  std::thread folding;
  ~Db() { awaitFold(); }
  // Waits for a fold under way. A save waits so that it never races the fold's fresh start of the log (the
  // save would then sync the new log's header itself); saves seconds apart never find one still running.
  void awaitFold() {
    if (folding.joinable()) folding.join();
  }
  // Starts folding the log once it is long.
  void foldWhenLong(const std::string& path) {
    if (logFrames < kFoldFrames) return;
    awaitFold();
    try {
      folding = std::thread([path] { foldLog(path); });
      logFrames = 0;
    } catch (const std::system_error&) {
      // No thread to be had now: the log stays as it is, whole, and the next save tries again.
    }
  }
};

std::unique_ptr<KeyValueStore> KeyValueStore::open(const std::string& dataDir, const std::string& name, LogFn log) {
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
  // The folder without links: SQLite refuses a path with a link anywhere in it when told not to follow one at
  // the file, and a data folder reached through a linked home folder is common. The file itself is still
  // never followed.
  std::filesystem::path real;
  if (!ec) real = std::filesystem::canonical(dir, ec);
  if (ec) {
    memoryOnly("cannot use data folder " + dataDir + " (" + ec.message() + ")");
    return store;
  }
  store->path_ = (real / *fileName).string();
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
  // A file that cannot be opened for writing is read as it is; not one another process holds, whose log
  // may hold a newer record than the file.
  if (first.outcome == Opened::Failed && !first.busy && regularOrAbsent(path)) {
    db.close();
    store->values_.clear();
    const OpenResult read = readOnlyFile(path, db, store->values_);
    if (read.outcome == Opened::Ready) first = read;
  }
  if (first.outcome == Opened::Ready) {
    db.foldWhenLong(path);
    for (const std::string& key : first.leftOut)
      if (store->log_) store->log_(who + "the value under key '" + printable(key) + "' does not decode; left out");
    if (!db.readOnly.empty() && store->log_)
      store->log_(who + "read " + path + ", but cannot write it (" + db.readOnly + "); saves fail until it can be");
    return store;
  }
  if (first.outcome == Opened::Failed) {
    memoryOnly("cannot open " + path + " (" + first.reason + ")");
    return store;
  }
  db.close();
  store->values_.clear();
  const std::string what = path +
                           (first.outcome == Opened::Damaged   ? " is damaged ("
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

std::optional<std::string> KeyValueStore::getText(const std::string& key) const { return typed<std::string>(get(key)); }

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
  db_->awaitFold();
  if (db_->immutable) {
    // The file could only be read when it was opened: open it again, in case it can be written now.
    Connection fresh;
    std::map<std::string, StoreValue> onDisk;
    if (openFile(path_, fresh, onDisk).outcome == Opened::Ready && fresh.readOnly.empty()) db_->adopt(fresh);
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
  if (rc == SQLITE_OK && afterStoreWrite(path_, &kept)) {
    db_->foldWhenLong(path_);
    return true;
  }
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
