#pragma once
// A shared list of stored world objects. Copies share one list, so the world manager can adopt
// the initial map's own list: pieces placed later land in the list the map started.
// Destroyed objects stay in it as dead entries; nothing is ever taken out.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/FieldCodec.h"
#include "world/StoredObject.h"

namespace Thornvale {

class StoredObjectList {
public:
    using Items = std::vector<tv::Ref<StoredObject>>;

    StoredObjectList() : items_(std::make_shared<Items>()) {}

    void Add(StoredObject* object) { items_->emplace_back(object); }
    size_t size() const { return items_->size(); }
    const tv::Ref<StoredObject>& operator[](size_t i) const { return (*items_)[i]; }
    Items::const_iterator begin() const { return items_->begin(); }
    Items::const_iterator end() const { return items_->end(); }
    // Whether two lists are one and the same.
    bool SharesWith(const StoredObjectList& other) const { return items_ == other.items_; }

    // Authored as a list of object paths.
    static bool ReadJson(StoredObjectList& out, const tv::Json& v, tv::BuildContext& ctx) {
        out.items_ = std::make_shared<Items>();
        return tv::ReadField(*out.items_, v, ctx);
    }

private:
    std::shared_ptr<Items> items_;
};

}  // namespace Thornvale
