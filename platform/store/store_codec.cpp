#include "platform/store/store_codec.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace bg {
namespace {

constexpr size_t kBoolBytes = 1;
constexpr size_t kIntBytes = sizeof(uint32_t);
constexpr size_t kNumberBytes = sizeof(uint64_t);
// Each text of a list is preceded by its length as a 32-bit count.
constexpr size_t kLengthBytes = sizeof(uint32_t);
constexpr char kFalseByte = 0;
constexpr char kTrueByte = 1;

// Kinds are written to disk, so reordering the alternatives would change what existing rows mean;
// this check catches only a changed count.
static_assert(std::variant_size_v<StoreValue> == 6, "a new value type needs an encoding here");

// Index of alternative T in StoreValue, usable as a case label.
template <class T, size_t I = 0>
constexpr int kindOf() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, StoreValue>, T>) {
    return static_cast<int>(I);
  } else {
    return kindOf<T, I + 1>();
  }
}

// Lowest byte first: the 32-bit value 258 becomes 02 01 00 00.
template <class U>
void putLittleEndian(std::string& out, U v) {
  for (size_t i = 0; i < sizeof(U); ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have checked that `bytes` holds at least sizeof(U) bytes; extra ones are
// ignored. Going through unsigned char stops a byte such as 0xFF from sign-extending over the
// higher bits.
template <class U>
U getLittleEndian(std::string_view bytes) {
  U v = 0;
  for (size_t i = 0; i < sizeof(U); ++i) v |= static_cast<U>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return v;
}

// The bits of a double and back (what std::bit_cast does; the browser build's C++ library lacks it).
uint64_t bitsOf(double d) {
  static_assert(sizeof(double) == sizeof(uint64_t));
  uint64_t u = 0;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
double fromBits(uint64_t u) {
  double d = 0;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

void putNumber(std::string& out, double d) { putLittleEndian(out, bitsOf(d)); }

double getNumber(std::string_view bytes) { return fromBits(getLittleEndian<uint64_t>(bytes)); }

// No bytes decode to an empty list. The list {"a", ""} is nine bytes: length 1, the letter, then
// length 0.
std::optional<StoreValue> decodeTexts(std::string_view bytes) {
  std::vector<std::string> texts;
  while (!bytes.empty()) {
    if (bytes.size() < kLengthBytes) return std::nullopt;
    const uint32_t len = getLittleEndian<uint32_t>(bytes);
    bytes.remove_prefix(kLengthBytes);
    // Compared with what remains after the length itself, so a cut-off text rejects the whole list
    // rather than shortening it.
    if (len > bytes.size()) return std::nullopt;
    texts.emplace_back(bytes.substr(0, len));
    bytes.remove_prefix(len);
  }
  return StoreValue(std::move(texts));
}

std::optional<StoreValue> decodeNumbers(std::string_view bytes) {
  // 16 bytes give two numbers; 20 leave a remainder of 4 and are refused.
  if (bytes.size() % kNumberBytes != 0) return std::nullopt;
  std::vector<double> numbers;
  numbers.reserve(bytes.size() / kNumberBytes);
  for (size_t at = 0; at < bytes.size(); at += kNumberBytes) numbers.push_back(getNumber(bytes.substr(at)));
  return StoreValue(std::move(numbers));
}

}  // namespace

int storeKind(const StoreValue& v) { return static_cast<int>(v.index()); }

std::string encodeStoreValue(const StoreValue& v) {
  std::string out;
  out.reserve(storeValueBytes(v));
  std::visit(
      [&out](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>) {
          out.push_back(x ? kTrueByte : kFalseByte);
        } else if constexpr (std::is_same_v<T, int32_t>) {
          // The unsigned cast keeps the bit pattern, so -1 is stored as FF FF FF FF and decoding
          // casts it back.
          putLittleEndian(out, static_cast<uint32_t>(x));
        } else if constexpr (std::is_same_v<T, double>) {
          putNumber(out, x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          out += x;
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          for (const std::string& s : x) {
            putLittleEndian(out, static_cast<uint32_t>(s.size()));
            out += s;
          }
        } else {
          for (double d : x) putNumber(out, d);
        }
      },
      v);
  return out;
}

std::optional<StoreValue> decodeStoreValue(int kind, std::string_view bytes) {
  switch (kind) {
    case kindOf<bool>():
      if (bytes.size() != kBoolBytes) return std::nullopt;
      if (bytes[0] == kTrueByte) return StoreValue(true);
      if (bytes[0] == kFalseByte) return StoreValue(false);
      return std::nullopt;
    case kindOf<int32_t>():
      if (bytes.size() != kIntBytes) return std::nullopt;
      return StoreValue(static_cast<int32_t>(getLittleEndian<uint32_t>(bytes)));
    case kindOf<double>():
      if (bytes.size() != kNumberBytes) return std::nullopt;
      return StoreValue(getNumber(bytes));
    case kindOf<std::string>(): return StoreValue(std::string(bytes));
    case kindOf<std::vector<std::string>>(): return decodeTexts(bytes);
    case kindOf<std::vector<double>>(): return decodeNumbers(bytes);
    default: return std::nullopt;
  }
}

// Must agree with encodeStoreValue, which reserves this many bytes: {"ab", "c"} counts 4 + 2 + 4 +
// 1 = 11.
size_t storeValueBytes(const StoreValue& v) {
  return std::visit(
      [](const auto& x) -> size_t {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, bool>) {
          return kBoolBytes;
        } else if constexpr (std::is_same_v<T, int32_t>) {
          return kIntBytes;
        } else if constexpr (std::is_same_v<T, double>) {
          return kNumberBytes;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return x.size();
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          size_t n = 0;
          for (const std::string& s : x) n += kLengthBytes + s.size();
          return n;
        } else {
          return x.size() * kNumberBytes;
        }
      },
      v);
}

}  // namespace bg
