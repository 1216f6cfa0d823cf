#pragma once
// A local persistent key-value store opened by name, kept in memory and written to disk on request as one
// SQLite transaction, so a crash during a write leaves either the whole old or the whole new record.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.h"

namespace bg {

/// A stored value: Boolean, int, Number, text, list of texts or list of numbers.
using StoreValue = std::variant<bool, int32_t, double, std::string, std::vector<std::string>, std::vector<double>>;

class KeyValueStore {
 public:
  /// Opens (or creates) the store `name` inside `dataDir`. A damaged file, or one that is not a store of
  /// ours, is moved aside under a new name and the store opens empty; `log` gets one line saying so.
  static std::unique_ptr<KeyValueStore> open(const std::string& dataDir, const std::string& name, LogFn log);
  /// Closes the file; values set since the last flush are dropped.
  ~KeyValueStore();

  /// The name the store was opened with.
  const std::string& name() const { return name_; }
  /// File that holds the store; always inside the data folder, whatever the name. Empty when the store could
  /// not have one (an empty or too long name, an unusable data folder): it then lives in memory only and
  /// its flush fails.
  const std::string& filePath() const { return path_; }

  /// True when `key` holds a value.
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  /// The value under `key`, or nullptr when absent.
  const StoreValue* get(const std::string& key) const;
  /// Typed reads: nullopt when absent or of another type.
  std::optional<bool> getBool(const std::string& key) const;
  std::optional<int32_t> getInt(const std::string& key) const;
  std::optional<double> getNumber(const std::string& key) const;  // an int reads as a Number too
  std::optional<std::string> getText(const std::string& key) const;
  std::optional<std::vector<std::string>> getTexts(const std::string& key) const;
  std::optional<std::vector<double>> getNumbers(const std::string& key) const;

  /// Writes in memory only; `flush` puts it on disk.
  void set(const std::string& key, StoreValue v);
  /// Drops `key` in memory; the next flush drops it on disk.
  void remove(const std::string& key);
  /// Writes every key to disk in one transaction with a full sync. False (and a log line) on failure;
  /// the file then still holds its previous record.
  bool flush();
  /// Removes every key, in memory and on disk.
  bool clear();
  /// Bytes of stored data (keys and values); 0 when the store holds nothing.
  size_t size() const;
  /// Number of keys held.
  size_t keyCount() const { return values_.size(); }
  /// Every key and value held, in key order.
  const std::map<std::string, StoreValue>& values() const { return values_; }

 private:
  KeyValueStore() = default;
  std::string name_, path_;
  std::map<std::string, StoreValue> values_;
  LogFn log_;
  struct Db;
  std::unique_ptr<Db> db_;
};

}  // namespace bg
