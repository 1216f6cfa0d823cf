// Stores live in an IndexedDB-backed folder: SQLite writes into the page's memory file system, and each
// written store is copied out to IndexedDB at once, so a reload (or a phone that drops the page) finds it.
// A copy asked for while one runs is made after it, so the last save always reaches IndexedDB.
#include <emscripten.h>

#include "platform/store/store_sync.h"

namespace bg {

void afterStoreWrite() {
  EM_ASM({
    var m = Module;
    if (m.bgSyncing) {
      m.bgSyncAgain = true;
      return;
    }
    m.bgSyncing = true;
    var done = function(err) {
      if (err) console.warn('saves not copied to IndexedDB: ' + err);
      else if (m.bgSynced) m.bgSynced();
      if (m.bgSyncAgain) {
        m.bgSyncAgain = false;
        FS.syncfs(false, done);
      } else {
        m.bgSyncing = false;
      }
    };
    FS.syncfs(false, done);
  });
}

}  // namespace bg
