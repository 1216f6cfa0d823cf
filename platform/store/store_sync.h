#pragma once
// What happens after a store has written its record: nothing more on a device, whose file system already
// holds the synced file; the browser copies its memory file system out to IndexedDB.

namespace bg {

/// Called after every successful write of a store.
void afterStoreWrite();

}  // namespace bg
