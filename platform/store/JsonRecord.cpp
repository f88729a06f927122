#include "platform/store/JsonRecord.h"

#include <exception>
#include <map>

namespace tv {

namespace {
// A JSON value whose numbers are 32-bit floats: it prints a float in the fewest digits that
// read back to the same float, with ".0" on whole values, as the doubles are printed.
using FloatJson =
    nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;
}  // namespace

std::string ShortestFloat(float value) {
    if (!std::isfinite(value)) return "0.0";
    return FloatJson(value).dump();
}

bool NormalizeRotation(Quat& q) {
    const float length = glm::length(q);
    if (!(length > 1e-6f) || !std::isfinite(length)) return false;
    // A rotation that is unit to float precision is kept bit for bit.
    if (std::abs(length - 1.0f) > 1e-6f) q /= length;
    return true;
}

std::string JsonQuote(std::string_view text) {
    // Invalid UTF-8 is replaced rather than thrown over.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace json_record {

namespace {
std::string KindOf(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

const char* Wanted(JsonWant want) {
    switch (want) {
        case JsonWant::Bool: return "true or false";
        case JsonWant::Whole: return "a whole number";
        case JsonWant::Number: return "a number";
        case JsonWant::Text: return "a text";
        case JsonWant::Object: return "a JSON object";
        case JsonWant::List: return "a list";
        case JsonWant::EnumValue: return "a name or a whole number";
    }
    return "something else";
}
}  // namespace

bool RecordReader::Fail(JsonFault fault, JsonWant want, const nlohmann::json& value, const std::string& detail) {
    if (!error_) return false;
    std::string what;
    switch (fault) {
        case JsonFault::WrongKind: what = std::string("is not ") + Wanted(want) + " (found " + KindOf(value) + ")"; break;
        case JsonFault::NotWhole: what = "is not a whole number (found " + detail + ")"; break;
        case JsonFault::OutOfRange: what = "is out of range (" + detail + ")"; break;
        case JsonFault::NotFinite:
            what = detail.empty() ? "is not a finite number" : "is not a finite 32-bit number (found " + detail + ")";
            break;
        case JsonFault::UnknownName: what = "is not a known name (found \"" + detail + "\")"; break;
        case JsonFault::UnknownValue: what = "is not a known value (found " + detail + ")"; break;
        case JsonFault::Missing: what = "is missing"; break;
        case JsonFault::UnknownMember: what = "is not a member of the record"; break;
        case JsonFault::ZeroRotation: what = "is not a rotation (zero length)"; break;
    }
    *error_ = (path_.empty() ? std::string("text") : "member \"" + path_ + "\"") + " " + what;
    return false;
}

bool Parse(std::string_view text, nlohmann::json& out, std::string* error) {
    if (text.empty()) {
        if (error) *error = "text is empty";
        return false;
    }
    // The throw stays in here: callers only ever see false and the reason.
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = std::string("text is not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace json_record

}  // namespace tv
