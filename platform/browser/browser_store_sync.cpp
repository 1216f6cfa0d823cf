// The page's stores: SQLite writes into the memory file system, and after each commit the store's file is
// put whole into the browser's localStorage under "bramblegate:" + its path, in the same call. localStorage
// is written synchronously, so the record survives the page being closed or reloaded straight after the save
// (an IndexedDB copy is asynchronous and is lost then). The page puts the files back before the game starts
// (web/index.html). A store file is a few pages, far inside the browser's quota.
#include <emscripten.h>

#include <string>

#include "platform/store/store_sync.h"

namespace bg {

namespace {

// Returns 0 when kept, else a message the caller frees.
// clang-format off
EM_JS(char*, keepFileInBrowser, (const char* path), {
  var p = UTF8ToString(path);
  try {
    var bytes = FS.readFile(p);
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    localStorage.setItem("bramblegate:" + p, btoa(text));
    if (Module.bgSynced) Module.bgSynced();
    return 0;
  } catch (e) {
    var msg = String(e && e.message || e);
    var n = lengthBytesUTF8(msg) + 1;
    var at = _malloc(n);
    stringToUTF8(msg, at, n);
    return at;
  }
});
// clang-format on

}  // namespace

// A rollback journal: after the commit the database file alone holds the record.
const char* const kStoreJournalSql = "PRAGMA journal_mode=DELETE;";
const bool kStoreSyncsAtOpen = false;

bool afterStoreWrite(const std::string& path, std::string* error) {
  char* why = keepFileInBrowser(path.c_str());
  if (!why) return true;
  if (error) *error = std::string("the browser did not keep it: ") + why;
  free(why);
  return false;
}

}  // namespace bg
