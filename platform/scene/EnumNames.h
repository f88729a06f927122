#pragma once
// Names of enumeration values, so scene data can write "Axe" as well as 0.
#include <map>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace tv {

class EnumNames {
public:
    template <class E>
    static bool Register(std::vector<std::pair<std::string, E>> names) {
        auto& m = Table()[std::type_index(typeid(E))];
        for (auto& [name, value] : names) m[name] = static_cast<long long>(value);
        return true;
    }

    template <class E>
    static std::optional<E> Parse(const std::string& name) {
        auto t = Table().find(std::type_index(typeid(E)));
        if (t == Table().end()) return std::nullopt;
        auto it = t->second.find(name);
        if (it == t->second.end()) return std::nullopt;
        return static_cast<E>(it->second);
    }

    // Whether `value` is one of the named values; true when the type has no names at all.
    template <class E>
    static bool IsKnown(long long value) {
        auto t = Table().find(std::type_index(typeid(E)));
        if (t == Table().end()) return true;
        for (auto& [name, v] : t->second) {
            if (v == value) return true;
        }
        return false;
    }

    template <class E>
    static std::string NameOf(E value) {
        auto t = Table().find(std::type_index(typeid(E)));
        if (t != Table().end()) {
            for (auto& [name, v] : t->second) {
                if (v == static_cast<long long>(value)) return name;
            }
        }
        return std::to_string(static_cast<long long>(value));
    }

private:
    static std::map<std::type_index, std::map<std::string, long long>>& Table() {
        static std::map<std::type_index, std::map<std::string, long long>> table;
        return table;
    }
};

}  // namespace tv
