#include "platform/store/store_sync.h"

namespace bg {

// The write-ahead log: one sync a commit, and a killed process loses at most the commit it was in.
const char* const kStoreJournalSql = "PRAGMA journal_mode=WAL;";
const bool kStoreSyncsAtOpen = true;

// The commit already synced the file: it is on disk.
bool afterStoreWrite(const std::string&, std::string*) { return true; }

}  // namespace bg
