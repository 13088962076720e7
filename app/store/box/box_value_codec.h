#pragma once

#include "core/codec.h"

#include <nlohmann/json.hpp>

namespace veskar::store {

// The encoded value inside a frame's ciphertext: a tag byte and a body, nested values
// encoded the same way. Values are nlohmann::ordered_json, which keeps the entry order
// of maps and the difference between integers and reals.
//
// Writing: null -> 0, integer -> 1 (magnitude at most 2^53, the exact range of the
// stored double), real -> 2, boolean -> 3, text -> 4, binary -> 5, every list -> 10,
// map -> 11 with text keys in the map's order.
//
// Reading accepts every tag of the format: 5 gives a binary value, 6 to 9 plain lists,
// 16 and 18 (dates) their ISO-8601 text (18 with "Z" when UTC), 17 (big integer) an
// integer when it fits 64 bits and its decimal text otherwise, and map keys that are not
// texts become their text form.
namespace box_value {

constexpr int maxDepth = 512;

// Appends the encoding of `value`. Throws BoxRefused for what cannot be stored:
// integers beyond 2^53 in magnitude, malformed UTF-8, nesting deeper than maxDepth.
void encode(const nlohmann::ordered_json& value, Bytes& out);
Bytes encode(const nlohmann::ordered_json& value);

// Decodes one value from the start of the bytes (what follows it is ignored). Throws
// BoxCannotOpen for an unknown tag, malformed UTF-8 or a body that runs past the end.
nlohmann::ordered_json decode(const uint8_t* data, size_t size);
inline nlohmann::ordered_json decode(const Bytes& b) {
  return decode(b.data(), b.size());
}

// True when the two values would be stored alike: the same kinds (an integer is not a
// real, signed or not), the same texts and bytes, reals bit for bit, map entries in the
// same order. A write of a value that is the same as the stored one changes nothing.
bool sameValue(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

} // namespace box_value
} // namespace veskar::store
