#pragma once
// Reading a file the game ships (a clip definition, a picture, a font, a sound) without trusting what lies at
// its path: the file is opened without waiting (a pipe planted there would block for ever), only a regular
// file is read (not a device such as /dev/zero, which never ends), and only up to a size no such file reaches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bg {

/// The whole of the regular file `path`, at most `maxBytes` long. False with a reason naming no path
/// ("no such file", "is not a regular file", "is larger than N bytes", ...).
bool readAssetFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes, std::string* why);

/// The first `head` and the last `tail` bytes of the regular file `path` (fewer when it is shorter), at most
/// `maxBytes` long, and its size; the rest is not read. False with a reason, as readAssetFile.
bool readAssetEnds(const std::string& path, size_t maxBytes, size_t head, size_t tail, std::vector<uint8_t>* first,
                   std::vector<uint8_t>* last, size_t* size, std::string* why);

}  // namespace bg
