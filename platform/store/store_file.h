#pragma once
// Where a store lives on disk: the marks of a store file, the file name a store name maps to, and moving a
// bad file aside.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bg {

/// PRAGMA application_id of every store file; a SQLite file with another one is not ours.
inline constexpr int64_t kStoreApplicationId = 0x62674B56;
/// PRAGMA user_version of the layout this code reads and writes (one table kv: key, kind, value).
inline constexpr int64_t kStoreSchemaVersion = 1;

/// Ending of every store file name.
inline constexpr std::string_view kStoreFileSuffix = ".store";

/// File name (no folder) of the store `name`: every byte outside [A-Za-z0-9_-] becomes %XX and the suffix
/// is added, so the name can never hold a separator, a dot path or a NUL, and distinct names give distinct
/// files. Nullopt for an empty name, and when the result would be too long for a file name.
std::optional<std::string> storeFileName(std::string_view name);

/// The outcome of moving a file aside: the new path, or the reason it could not be moved.
struct SetAside {
  bool moved = false;
  std::string path;   // where the file now is, when moved
  std::string error;  // why not, otherwise
};

/// Moves `path` to `path.damaged-<unix time>` (with `-2`, `-3`... when that name is taken), never replacing
/// an existing file, and moves its SQLite side files (journal, WAL) along with it.
SetAside setFileAside(const std::string& path);

/// How many files set aside beside one store are kept; older ones are removed, so that a store damaged again
/// and again does not fill the data folder.
inline constexpr size_t kKeptSetAsideFiles = 3;

/// Removes the files set aside beside `path` (and their side files) but the `keep` newest, newest by the
/// moment they were moved aside. Returns how many were removed.
size_t pruneSetAside(const std::string& path, size_t keep = kKeptSetAsideFiles);

}  // namespace bg
