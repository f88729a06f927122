#pragma once
// The JSON form of a stored value that keeps every byte, for copies of damaged saves. Integers
// of any width and texts that are valid UTF-8 are written as they are; anything JSON cannot
// hold as it stands is an object naming its kind:
//
//   {"kind": "text", "base64": "...", "readable": "..."}  text that is not valid UTF-8; the
//                                                          readable form replaces bad bytes
//   {"kind": "real", "value": 2.5}                         a real ("inf", "-inf" or "nan" as text)
//   {"kind": "blob", "base64": "..."}                      a blob
//   {"kind": "null"}                                       a null the file holds
//
// An absent key is JSON null.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/store/Prefs.h"

namespace tv {

nlohmann::ordered_json StoredValueToJson(const std::optional<Prefs::StoredValue>& value);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Standard base64 with padding, and back; Base64Decode gives none for text that is not base64.
std::string Base64Encode(std::string_view bytes);
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace tv
