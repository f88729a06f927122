#pragma once
// Shared assets (templates, materials, sprites, sounds, meshes) by path, loaded once and kept.
// Each kind registers its loader; tests and code can also put an asset under a path directly.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace tv {

class Assets {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path, std::string& error)>;

    template <class T>
    static void SetLoader(Loader<T> loader) {
        Loaders()[std::type_index(typeid(T))] = [loader](const std::string& path, std::string& error) {
            return std::static_pointer_cast<void>(loader(path, error));
        };
    }

    // The asset under `path`, loading it on first use; nullptr with `error` set on a miss.
    template <class T>
    static std::shared_ptr<T> Get(const std::string& path, std::string& error) {
        const Key key{std::type_index(typeid(T)), path};
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        auto loader = Loaders().find(key.first);
        if (loader == Loaders().end()) {
            error = "no loader for this kind of asset (\"" + path + "\")";
            return nullptr;
        }
        std::shared_ptr<void> loaded = loader->second(path, error);
        if (!loaded) {
            if (error.empty()) error = "asset \"" + path + "\" not found";
            return nullptr;
        }
        cache[key] = loaded;
        return std::static_pointer_cast<T>(loaded);
    }

    template <class T>
    static std::shared_ptr<T> Find(const std::string& path) {
        std::string ignored;
        return Get<T>(path, ignored);
    }

    template <class T>
    static void Put(const std::string& path, std::shared_ptr<T> asset) {
        Cache()[{std::type_index(typeid(T)), path}] = std::move(asset);
    }

    template <class T>
    static void Forget(const std::string& path) {
        Cache().erase({std::type_index(typeid(T)), path});
    }

    // Forgets every cached asset (loaders stay).
    static void ClearCache() { Cache().clear(); }

private:
    using Key = std::pair<std::type_index, std::string>;
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&, std::string&)>;
    static std::map<Key, std::shared_ptr<void>>& Cache() {
        static std::map<Key, std::shared_ptr<void>> cache;
        return cache;
    }
    static std::map<std::type_index, ErasedLoader>& Loaders() {
        static std::map<std::type_index, ErasedLoader> loaders;
        return loaders;
    }
};

}  // namespace tv
