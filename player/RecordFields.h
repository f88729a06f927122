#pragma once
// Reads an authored record {"field": value, ...} member by member, refusing unknown members so a
// misspelt field is a load error instead of a silent default.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/scene/FieldCodec.h"

namespace Thornvale {

using RecordField = std::pair<const char*, std::function<bool(const tv::Json&)>>;

inline bool ReadRecordFields(const tv::Json& v, tv::BuildContext& ctx, const char* what,
                             std::initializer_list<RecordField> fields) {
    if (!v.is_object()) return ctx.Fail(std::string("expected ") + what + " record, found " + tv::JsonKind(v));
    for (const auto& [key, value] : v.items()) {
        bool known = false;
        for (const auto& [name, read] : fields) {
            if (key != name) continue;
            known = true;
            if (!read(value)) return false;
            break;
        }
        if (!known) return ctx.Fail("unknown member \"" + key + "\" of " + what + " record");
    }
    return true;
}

// One member read straight into a field of the record.
template <class M>
RecordField Member(const char* name, M& field, tv::BuildContext& ctx) {
    return {name, [&field, &ctx](const tv::Json& value) { return tv::ReadField(field, value, ctx); }};
}

}  // namespace Thornvale
