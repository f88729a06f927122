/*
 * Turns a stored value into JSON without losing bytes. StoredValueToJson picks the form by kind:
 * integers and valid text go out bare, and the rest become objects with a "kind". IsValidUtf8
 * decides whether text can go bare; bytes that cannot are carried by Base64Encode, which
 * Base64Decode reverses. The functions share no state beyond the constant alphabet.
 */
#include "platform/store/StoredValueJson.h"

#include <cmath>
#include <cstdint>

namespace tv {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. '=' gives -1 like any foreign character, so Base64Decode rejects
// padding that stands where it does not belong.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

// Decodes each sequence to its code point, then checks the range. E2 82 AC starts with 2, becomes
// 0x82, then 0x20AC, and passes. Empty text is valid.
bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        // C0 and C1 could only begin overlong two-byte forms, so leaving them out here spares the
        // range check below a two-byte case.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its `extra` followers must all fit; i < n holds here, so the
        // subtraction cannot wrap.
        if (n - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past the last plane.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) ||
            cp > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint32_t(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left, padded with zero bits. The single byte 0x4D gives sextets 19 and
    // 16, so "TQ==".
    if (const size_t rest = bytes.size() - i; rest > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Works in groups of four characters; "TQ==" has pad 2, so only the top byte, 0x4D, is written.
// Empty text gives an empty string, not nullopt.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        if (pad == 1 && text[i + 2] == '=') return std::nullopt;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            const int s = k >= 4 - pad ? 0 : Sextet(text[i + k]);
            if (s < 0) return std::nullopt;
            v = (v << 6) | static_cast<uint32_t>(s);
        }
        out += static_cast<char>((v >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(v & 0xFF);
    }
    return out;
}

nlohmann::ordered_json StoredValueToJson(const std::optional<Prefs::StoredValue>& value) {
    using Kind = Prefs::StoredValue::Kind;
    using Json = nlohmann::ordered_json;
    if (!value) return nullptr;
    switch (value->kind) {
        case Kind::Integer: return value->integer;
        case Kind::Text: {
            if (IsValidUtf8(value->bytes)) return value->bytes;
            // By default dump() throws on invalid UTF-8; the replace handler substitutes U+FFFD.
            // Parsing the result back gives a string that can be dumped again later.
            const std::string readable = Json(value->bytes).dump(-1, ' ', false, Json::error_handler_t::replace);
            return Json{{"kind", "text"},
                        {"base64", Base64Encode(value->bytes)},
                        {"readable", Json::parse(readable, nullptr, false)}};
        }
        case Kind::Real: {
            const double d = value->real;
            // JSON numbers have no NaN or infinity, and the library would write them as null,
            // hiding which one it was.
            Json real = std::isnan(d) ? Json("nan") : std::isinf(d) ? Json(d > 0 ? "inf" : "-inf") : Json(d);
            return Json{{"kind", "real"}, {"value", std::move(real)}};
        }
        case Kind::Blob: return Json{{"kind", "blob"}, {"base64", Base64Encode(value->bytes)}};
        case Kind::Null: return Json{{"kind", "null"}};
    }
    return nullptr;
}

}  // namespace tv
