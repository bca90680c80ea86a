#include "flash/avm1/object.h"

#include "util/text_case.h"

namespace flash::avm1 {

uint16_t HiddenFlagsForVersion(int version) {
    uint16_t hidden = 0;
    if (version < 10) hidden |= kVersion10Up;
    if (version < 9) hidden |= kVersion9Up;
    if (version < 8) hidden |= kVersion8Up;
    if (version < 7) hidden |= kVersion7Up;
    if (version == 6) hidden |= kNotVersion6;
    if (version < 6) hidden |= kVersion6Up;
    return hidden;
}

uint16_t ProtoWalkHiddenFlags(int version, bool lookup) {
    if (version <= 5) return HiddenFlagsForVersion(version) & ~kNotVersion6;
    if (version == 6) return kVersion7Up;
    if (lookup) return 0;
    if (version == 7) return kVersion8Up;
    if (version == 8) return kVersion9Up;
    return kVersion10Up;
}

std::string PropertyKey(const std::string& name, bool caseSensitive) {
    return caseSensitive ? name : FoldCaseUtf8(name);
}

Property* Object::FindOwn(const std::string& name, bool caseSensitive) {
    return FindKey(PropertyKey(name, caseSensitive));
}

Property* Object::FindKey(const std::string& key) {
    if (index_.empty()) {
        for (Property& p : properties_) {
            if (p.key == key) return &p;
        }
        return nullptr;
    }
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &properties_[it->second];
}

Property& Object::Define(const std::string& name, Value value, uint16_t flags, bool caseSensitive) {
    std::string key = PropertyKey(name, caseSensitive);
    if (IsProtoKey(key)) {
        proto = value.AsObject();
        protoFlags = flags;
    }
    if (Property* p = FindKey(key)) {
        p->value = std::move(value);
        p->flags = flags;
        p->getter = p->setter = nullptr;
        return *p;
    }
    if (!index_.empty()) index_.emplace(key, static_cast<uint32_t>(properties_.size()));
    properties_.push_back(Property{name, std::move(value), flags, nullptr, nullptr, std::move(key)});
    if (index_.empty() && properties_.size() >= kIndexedFrom) BuildIndex();
    return properties_.back();
}

bool Object::RemoveOwn(const std::string& name, bool caseSensitive) {
    Property* p = FindOwn(name, caseSensitive);
    if (!p) return false;
    if (IsProtoKey(p->key)) {
        proto = nullptr;
        protoFlags = 0;
    }
    properties_.erase(properties_.begin() + (p - properties_.data()));
    index_.clear();
    if (properties_.size() >= kIndexedFrom) BuildIndex();
    return true;
}

void Object::SetProto(Object* p, bool caseSensitive) {
    if (Property* own = FindOwn(kProtoName, caseSensitive)) own->value = Value(p);
    proto = p;
}

void Object::SetFlags(Property& p, uint16_t flags) {
    p.flags = flags;
    if (IsProtoKey(p.key)) protoFlags = flags;
}

void Object::AddFlagsToAll(uint16_t flags) {
    for (Property& p : properties_) SetFlags(p, p.flags | flags);
}

void Object::Reindex(bool caseSensitive) {
    for (Property& p : properties_) p.key = PropertyKey(p.name, caseSensitive);
    index_.clear();
    if (properties_.size() >= kIndexedFrom) BuildIndex();
}

void Object::BuildIndex() {
    index_.clear();
    for (uint32_t i = 0; i < properties_.size(); ++i) index_.emplace(properties_[i].key, i);
}

}  // namespace flash::avm1
