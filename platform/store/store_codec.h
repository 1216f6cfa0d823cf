#pragma once
// The byte form of a stored value on disk: a kind number (the value's alternative) and a byte string.
// Numbers are kept as their exact 64-bit pattern, so NaN, infinities and -0 read back as written.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/kv_store.h"

namespace bg {

/// Kind number written beside a value: the index of its alternative in StoreValue.
int storeKind(const StoreValue& v);

/// The bytes that hold `v` on disk (little-endian, independent of the machine).
std::string encodeStoreValue(const StoreValue& v);

/// The value of kind `kind` held in `bytes`, or nullopt when the kind is unknown or the bytes do not fit it.
std::optional<StoreValue> decodeStoreValue(int kind, std::string_view bytes);

/// Length of encodeStoreValue(v), without building it.
size_t storeValueBytes(const StoreValue& v);

}  // namespace bg
