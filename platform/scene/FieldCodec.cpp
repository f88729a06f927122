/*
 * Turns authored JSON values into floats, colours, rotations and template pointers, and words the
 * errors for scene data. The readers report a bad value through BuildContext::Fail, whose false
 * result they pass straight up, so the first fault stops the read and is recorded with the file,
 * object path and field. Single numbers inside vectors and colours go back through the shared
 * codec with a SceneReader, so they keep the same number rule as plain float fields.
 */
#include "platform/scene/FieldCodec.h"

namespace tv {

std::string JsonKind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "a whole number";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a text";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value of another kind";
    }
}

// Puts a fault found by the codec into the loader's words. `want` is used just for WrongKind, and
// `detail` carries the offending text or number for the faults that quote one.
bool SceneReader::Fail(JsonFault fault, JsonWant want, const Json& value, const std::string& detail) {
    switch (fault) {
        case JsonFault::WrongKind: {
            // Indexed by the numeric value of JsonWant, so these texts must keep that enum's
            // order, and a new enumerator needs a text here or the lookup runs past the end.
            static const char* const kWanted[] = {"true or false", "a whole number", "a number", "a text",
                                                  "an object", "a list", "a name or a whole number"};
            return ctx_.Fail(std::string("expected ") + kWanted[static_cast<int>(want)] + ", found " + JsonKind(value));
        }
        case JsonFault::NotWhole: return ctx_.Fail("expected a whole number, found " + detail);
        case JsonFault::OutOfRange: return ctx_.Fail("number " + detail + " is out of range");
        case JsonFault::NotFinite: return ctx_.Fail("number " + value.dump() + " is out of range for a 32-bit float");
        case JsonFault::UnknownName: return ctx_.Fail("unknown value \"" + detail + "\"");
        case JsonFault::UnknownValue: return ctx_.Fail("unknown value " + detail);
        case JsonFault::Missing: return ctx_.Fail("missing");
        case JsonFault::UnknownMember: return ctx_.Fail("unknown member \"" + detail + "\"");
        case JsonFault::ZeroRotation: return ctx_.Fail("a rotation of length 0");
    }
    return ctx_.Fail("cannot be read");
}

namespace {
// One float of a vector or colour, through the codec's number rule.
bool ReadFloat(const Json& v, float& out, const char* what, BuildContext& ctx) {
    // The kind is checked before the codec sees the value so that the message can name the whole
    // shape: true inside a Vec3 gives "expected [x, y, z], found a boolean inside".
    if (!v.is_number()) return ctx.Fail(std::string("expected ") + what + ", found " + JsonKind(v) + " inside");
    SceneReader reader(ctx);
    return json_codec::ReadNumber(v, out, reader);
}
}  // namespace

// Fills `count` consecutive floats from a list of exactly that length or from an object with
// members x, y, z, w in that order. `count` may be at most 4, the size of `names`. Floats read
// before a failure stay written, so `out` may be half changed when this returns false.
bool ReadFloats(const Json& v, float* out, int count, const char* what, BuildContext& ctx) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (v.is_array() && static_cast<int>(v.size()) == count) {
        for (int i = 0; i < count; ++i) {
            if (!ReadFloat(v[i], out[i], what, ctx)) return false;
        }
        return true;
    }
    // A list of the wrong length also gets past here and ends in the last message. Members beyond
    // the first `count` names are not looked at.
    if (v.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = v.find(names[i]);
            if (it == v.end()) return ctx.Fail(std::string("expected ") + what);
            if (!ReadFloat(*it, out[i], what, ctx)) return false;
        }
        return true;
    }
    return ctx.Fail(std::string("expected ") + what + ", found " + JsonKind(v));
}

// `out` is assigned after every channel has been read, so a failure leaves the old colour in
// place. Alpha is 1 when it is not given.
bool ReadColor(const Json& v, Color& out, BuildContext& ctx) {
    if (v.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {0, 0, 0, 1};
        // Seven characters give three rounds and nine give four: "#ff8000" reads ff, 80 and 00 as
        // 1, 128/255 (about 0.502) and 0.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const std::string byte = s.substr(1 + i * 2, 2);
            // std::stoi would throw on "zz" and accept "+f" or the first digit of "1g", so both
            // characters must be hex digits before it is called.
            if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            }
            c[i] = static_cast<float>(std::stoi(byte, nullptr, 16)) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!ReadFloat(v[i], c[i], "a colour [r, g, b, a]", ctx)) return false;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    return ctx.Fail("expected a colour [r, g, b, a] or \"#rrggbb\", found " + JsonKind(v));
}

bool ReadRotation(const Json& v, Quat& out, BuildContext& ctx) {
    // Euler angles in degrees [x, y, z], or a quaternion {x, y, z, w}.
    if (v.is_array()) {
        Vec3 e(0.0f);
        if (!ReadFloats(v, &e.x, 3, "Euler angles [x, y, z]", ctx)) return false;
        out = EulerRotation(e);
        return true;
    }
    if (v.is_object()) {
        float q[4];
        if (!ReadFloats(v, q, 4, "a rotation {x, y, z, w}", ctx)) return false;
        // The quaternion constructor takes w first, while the floats were read in the order x, y,
        // z, w.
        const Quat r(q[3], q[0], q[1], q[2]);
        // Normalising divides by the length, so a length near 0 has no usable direction. Other
        // lengths are accepted: {0, 0, 0, 2} becomes {0, 0, 0, 1}.
        if (glm::length(r) < 1e-6f) return ctx.Fail("a rotation of length 0");
        out = glm::normalize(r);
        return true;
    }
    return ctx.Fail("expected Euler angles [x, y, z] or a rotation {x, y, z, w}, found " + JsonKind(v));
}

// A null result means an error has been recorded, here or by LoadAsset. A JSON null counts as an
// error too, so callers that allow an empty template handle it first.
std::shared_ptr<const Template> ReadTemplate(const Json& v, BuildContext& ctx) {
    if (!v.is_string()) {
        ctx.Fail("expected a template path, found " + JsonKind(v));
        return nullptr;
    }
    std::shared_ptr<Template> t = ctx.LoadAsset<Template>(v.get<std::string>());
    return t;
}

}  // namespace tv
