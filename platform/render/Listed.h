#pragma once
// A registry of every live instance of one component type, so the front end and Camera::Main()
// reach cameras, lights and renderers without scanning every object of the scene.
// Held as a member: its constructor adds the owner, its destructor removes it in O(1).
#include <cstddef>
#include <vector>

namespace tv {

template <class T>
class Listed {
public:
    explicit Listed(T* owner) : owner_(owner), index_(Items().size()) { Items().push_back(this); }
    ~Listed() {
        auto& items = Items();
        if (index_ < items.size() && items[index_] == this) {
            items[index_] = items.back();
            items[index_]->index_ = index_;
            items.pop_back();
        }
    }
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

    T* owner() const { return owner_; }

    // Every live instance, in no particular order.
    static const std::vector<Listed*>& All() { return Items(); }

private:
    static std::vector<Listed*>& Items() {
        static std::vector<Listed*> items;
        return items;
    }
    T* owner_;
    size_t index_;
};

}  // namespace tv
