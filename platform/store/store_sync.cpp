#include "platform/store/store_sync.h"

namespace bg {

// The commit already synced the file: it is on disk.
void afterStoreWrite() {}

}  // namespace bg
