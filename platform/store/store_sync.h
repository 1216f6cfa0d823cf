#pragma once
// What happens after a store has committed its record. On a device nothing more: the commit synced the file.
// In the browser the page's files live in memory, so the store's file is copied at once, synchronously, into
// the browser's own storage: a page closed or reloaded right after a save (the save at going out of sight
// comes just then) keeps it.

#include <string>

namespace bg {

/// Journal mode of the stores' SQLite files: the write-ahead log on a device; in the browser a rollback
/// journal, so that after a commit the one file holds the whole record and is what gets copied.
extern const char* const kStoreJournalSql;

/// Whether an open pays the log's first sync with a commit of an unchanged mark, so that each save afterwards
/// syncs once: true with the write-ahead log; a rollback journal has no such first sync, and the commit
/// would only cost the start a write.
extern const bool kStoreSyncsAtOpen;

/// Called after every commit of the store file `path`. False, with `error` set, when the record could not
/// be kept (the browser's storage refused it).
bool afterStoreWrite(const std::string& path, std::string* error);

}  // namespace bg
