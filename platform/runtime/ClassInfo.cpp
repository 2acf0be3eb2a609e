// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

ClassInfo::ClassInfo(std::string name, const ClassInfo* superclass) : name_(std::move(name)), superclass_(superclass) {
    if (superclass_) {
        properties_ = superclass_->properties_;
        propertyNames_ = superclass_->propertyNames_;
        mainThreadOnly_ = superclass_->mainThreadOnly_;
    }
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->superclass_)
        if (c == &other) return true;
    return false;
}

const PropertyInfo* ClassInfo::property(std::string_view name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? nullptr : it->second.get();
}

const ClassInfo::ClassOperation* ClassInfo::classOperation(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->superclass_) {
        auto it = c->operations_.find(name);
        if (it != c->operations_.end()) return &it->second;
    }
    return nullptr;
}

const ClassInfo::Validator* ClassInfo::validator(std::string_view key) const {
    for (const ClassInfo* c = this; c; c = c->superclass_) {
        auto it = c->validators_.find(key);
        if (it != c->validators_.end()) return &it->second;
    }
    return nullptr;
}

void ClassInfo::addProperty(PropertyInfo property) {
    auto shared = std::make_shared<PropertyInfo>(std::move(property));
    lastProperty_ = shared.get();
    auto [it, inserted] = properties_.insert_or_assign(shared->name, shared);
    if (inserted) propertyNames_.push_back(shared->name);
}

}  // namespace mixlo
