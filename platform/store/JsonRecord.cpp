#include "platform/store/JsonRecord.h"

#include <charconv>
#include <exception>

namespace tv {

std::string ShortestFloat(float value) {
    if (!std::isfinite(value)) return "0";
    char buf[32];
    // Without a format, to_chars gives the shortest text that reads back to the same float.
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string JsonQuote(std::string_view text) {
    // Invalid UTF-8 is replaced rather than thrown over.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace json_record {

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

bool Fail(std::string* error, const std::string& where, const std::string& message) {
    if (error) *error = (where.empty() ? std::string("the record") : where) + ": " + message;
    return false;
}

bool Parse(std::string_view text, nlohmann::json& out, std::string* error) {
    if (text.empty()) {
        if (error) *error = "the text is empty";
        return false;
    }
    // The throw stays in here: callers only ever see false and the reason.
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        if (error) *error = std::string("the text is not valid JSON: ") + e.what();
        return false;
    }
    return true;
}

}  // namespace json_record

}  // namespace tv
