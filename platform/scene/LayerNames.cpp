/*
 * Keeps one table of layer names for the whole process, filled by Register and searched by Find
 * and Read. A name must be registered before data that uses it is read.
 */
#include "platform/scene/LayerNames.h"

#include <map>

#include "platform/scene/FieldCodec.h"

namespace tv {

namespace {
// std::less<> lets Find search with a string_view without building a std::string.
std::map<std::string, int, std::less<>>& Table() {
    static std::map<std::string, int, std::less<>> table;
    return table;
}
}  // namespace

bool LayerNames::Register(const std::string& name, int layer) {
    if (layer < 0 || layer > 31 || name.empty()) return false;
    // emplace never overwrites: after "Ground" is 11, registering it as 11 again returns true, and
    // as 12 returns false and keeps 11.
    auto [it, added] = Table().emplace(name, layer);
    return added || it->second == layer;
}

std::optional<int> LayerNames::Find(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return std::nullopt;
    return it->second;
}

bool LayerNames::Read(const nlohmann::json& v, int& layer, std::string& error) {
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (auto found = Find(name)) {
            layer = *found;
            return true;
        }
        error = "expected a whole number, found a text (\"" + name + "\" names no layer)";
        return false;
    }
    if (!v.is_number_integer()) {
        error = "expected a whole number, found " + JsonKind(v);
        return false;
    }
    // The range is checked before narrowing, so 4294967296 is refused instead of being cut to 0.
    const long long n = v.get<long long>();
    if (n < 0 || n > 31) {
        error = "layer " + std::to_string(n) + " is not 0 to 31";
        return false;
    }
    layer = static_cast<int>(n);
    return true;
}

}  // namespace tv
