#include <algorithm>
#include <mutex>

#include "platform/runtime/Object.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/ObservationInfo.h"

namespace mixlo {

namespace {

std::vector<std::string> splitKeyPath(std::string_view keyPath) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (true) {
        auto dot = keyPath.find('.', start);
        keys.emplace_back(keyPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return keys;
}

Value elementsAt(const Value& array, const std::vector<std::size_t>& indexes) {
    const Array& a = array.arrayValue();
    Array out;
    for (std::size_t i : indexes)
        if (i < a.size()) out.push_back(a[i]);
    return Value(std::move(out));
}

// One observation of a key path from a root object. Each key of the path has a
// node registered on the object that currently sits at that point of the path;
// when an intermediate object is replaced the nodes after it move to the new one.
class PathObservation final : public Observation {
public:
    PathObservation(Object* root, std::string_view keyPath, unsigned options, ObserverBlock block)
        : root_(root), keys_(splitKeyPath(keyPath)), options_(options), block_(std::move(block)) {
        for (std::size_t i = 0; i < keys_.size(); ++i) nodes_.push_back(make<Node>(this, i));
    }
    ~PathObservation() override { invalidate(); }

    void start() {
        std::lock_guard lock(mutex_);
        attach(0);
        if (options_ & ObservingInitial) {
            Change change;
            if (options_ & ObservingNew) change.newValue = leafValue().orNull();
            deliver(change);
        }
    }

    void invalidate() override {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        detach(0);
        for (auto& n : nodes_) n->owner = nullptr;
    }
    bool isValid() const override { return valid_; }

private:
    class Node final : public KeyObserver {
    public:
        Node(PathObservation* owner, std::size_t index) : owner(owner), index(index) {}
        void willChange(Object&, ChangeKind kind, const std::vector<std::size_t>& indexes) override {
            if (Ref<PathObservation> o = owner) o->nodeWillChange(index, kind, indexes);
        }
        void didChange(Object&, ChangeKind kind, const std::vector<std::size_t>& indexes) override {
            if (Ref<PathObservation> o = owner) o->nodeDidChange(index, kind, indexes);
        }
        void observedObjectDied(Object&) override {
            if (owner) owner->nodeObjectDied(index);
        }
        PathObservation* owner;
        std::size_t index;
        Object* object = nullptr;
    };

    bool isLeaf(std::size_t index) const { return index + 1 == keys_.size(); }

    Value leafValue() {
        Object* last = nodes_.back()->object;
        if (last) return last->valueForKey(keys_.back());
        // The path left the objects (a dictionary or array on the way): resolve the rest by value.
        for (std::size_t i = keys_.size(); i-- > 0;) {
            if (Object* o = nodes_[i]->object) {
                std::string rest;
                for (std::size_t j = i; j < keys_.size(); ++j) rest += (j > i ? "." : "") + keys_[j];
                return o->valueForKeyPath(rest);
            }
        }
        return Value();
    }

    void attach(std::size_t from) {
        Object* object = nullptr;
        if (from == 0) {
            object = root_;
        } else if (Object* previous = nodes_[from - 1]->object) {
            object = previous->valueForKey(keys_[from - 1]).object();
        }
        for (std::size_t j = from; j < keys_.size() && object; ++j) {
            nodes_[j]->object = object;
            ObservationAccess::info(*object, true)->add(keys_[j], nodes_[j]);
            object = isLeaf(j) ? nullptr : object->valueForKey(keys_[j]).object();
        }
    }

    void detach(std::size_t from) {
        for (std::size_t j = from; j < keys_.size(); ++j) {
            Node& node = *nodes_[j];
            if (!node.object) continue;
            if (ObservationInfo* info = ObservationAccess::info(*node.object, false)) info->remove(keys_[j], &node);
            node.object = nullptr;
        }
    }

    void nodeWillChange(std::size_t index, ChangeKind kind, const std::vector<std::size_t>& indexes) {
        std::lock_guard lock(mutex_);
        if (!valid_ || depth_++ > 0) return;
        bool wantOld = options_ & (ObservingOld | ObservingPrior);
        if (!wantOld) return;
        Value current = leafValue();
        pendingOld_ = (isLeaf(index) && kind != ChangeKind::Setting) ? elementsAt(current, indexes) : current.orNull();
        if (options_ & ObservingPrior) {
            Change prior;
            prior.kind = isLeaf(index) ? kind : ChangeKind::Setting;
            if (prior.kind != ChangeKind::Setting) prior.indexes = indexes;
            if (options_ & ObservingOld) prior.oldValue = pendingOld_;
            prior.isPrior = true;
            deliver(prior);
        }
    }

    void nodeDidChange(std::size_t index, ChangeKind kind, const std::vector<std::size_t>& indexes) {
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        if (depth_ > 0 && --depth_ > 0) return;
        if (!isLeaf(index)) {
            detach(index + 1);
            attach(index + 1);
        }
        Change change;
        change.kind = isLeaf(index) ? kind : ChangeKind::Setting;
        if (change.kind != ChangeKind::Setting) change.indexes = indexes;
        if (options_ & ObservingNew) {
            Value current = leafValue();
            change.newValue = change.kind == ChangeKind::Setting ? current.orNull()
                              : change.kind == ChangeKind::Removal ? Value(Array{})
                                                                   : elementsAt(current, indexes);
        }
        if (options_ & ObservingOld) change.oldValue = std::move(pendingOld_);
        pendingOld_ = Value();
        deliver(change);
    }

    void nodeObjectDied(std::size_t index) {
        std::lock_guard lock(mutex_);
        nodes_[index]->object = nullptr;  // its observation table is going away with it
        detach(index + 1);
        if (index == 0) root_ = nullptr;
    }

    void deliver(const Change& change) {
        if (valid_ && block_) block_(change);
    }

    std::recursive_mutex mutex_;
    Object* root_;
    std::vector<std::string> keys_;
    std::vector<Ref<Node>> nodes_;
    unsigned options_;
    ObserverBlock block_;
    int depth_ = 0;
    Value pendingOld_;
    bool valid_ = true;
};

}  // namespace

void ObservationInfo::add(std::string_view key, Ref<KeyObserver> observer) {
    bool first;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
        first = it->second.observers.empty();
        observer->removed = false;  // a node moves from a replaced object to its successor
        it->second.observers.push_back(std::move(observer));
    }
    if (!first) return;
    std::vector<std::string> dependencies = owner_.keyPathsForValuesAffectingKey(key);
    if (dependencies.empty()) return;
    // Changes of what the key depends on are announced as changes of the key itself.
    std::vector<Ref<Observation>> forwarders;
    Object* owner = &owner_;
    std::string dependentKey(key);
    for (const std::string& path : dependencies) {
        forwarders.push_back(owner->observe(path, ObservingPrior, [owner, dependentKey](const Change& change) {
            if (change.isPrior)
                owner->willChangeValueForKey(dependentKey);
            else
                owner->didChangeValueForKey(dependentKey);
        }));
    }
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it != entries_.end()) it->second.forwarders = std::move(forwarders);
}

void ObservationInfo::remove(std::string_view key, KeyObserver* observer) {
    std::vector<Ref<Observation>> retired;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return;
        auto& list = it->second.observers;
        auto found = std::find_if(list.begin(), list.end(), [&](const Ref<KeyObserver>& o) { return o.get() == observer; });
        if (found == list.end()) return;
        (*found)->removed = true;
        list.erase(found);
        if (list.empty()) {
            retired = std::move(it->second.forwarders);
            entries_.erase(it);
        }
    }
    // The forwarders go outside the lock: ending them unregisters nodes, here too.
}

void ObservationInfo::snapshot(std::string_view key, Snapshot& out) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    for (const auto& o : it->second.observers) out.push(o);
}

void ObservationInfo::ownerDying() {
    std::vector<Ref<KeyObserver>> observers;
    std::vector<Ref<Observation>> forwarders;
    {
        std::lock_guard lock(mutex_);
        for (auto& [key, entry] : entries_) {
            for (auto& o : entry.observers) observers.push_back(o);
            for (auto& f : entry.forwarders) forwarders.push_back(f);
        }
    }
    for (auto& o : observers) {
        if (o->removed) continue;
        o->removed = true;
        o->observedObjectDied(owner_);
    }
    {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }
    for (auto& f : forwarders) f->invalidate();
}

ObservationInfo* Object::observationInfo(bool create) {
    ObservationInfo* info = observationInfo_.load(std::memory_order_acquire);
    if (info || !create) return info;
    auto* fresh = new ObservationInfo(*this);
    if (observationInfo_.compare_exchange_strong(info, fresh, std::memory_order_acq_rel)) return fresh;
    delete fresh;
    return info;
}

Ref<Observation> Object::observe(std::string_view keyPath, unsigned options, ObserverBlock block) {
    auto observation = make<PathObservation>(this, keyPath, options, std::move(block));
    observation->start();
    return observation;
}

namespace {
const std::vector<std::size_t> kNoIndexes;
}

void Object::willChangeValueForKey(std::string_view key) { willChange(ChangeKind::Setting, kNoIndexes, key); }
void Object::didChangeValueForKey(std::string_view key) { didChange(ChangeKind::Setting, kNoIndexes, key); }

void Object::willChange(ChangeKind kind, const std::vector<std::size_t>& indexes, std::string_view key) {
    ObservationInfo* info = observationInfo(false);
    if (!info) return;
    assertThreadAllowed();
    ObservationInfo::Snapshot observers;
    info->snapshot(key, observers);
    for (std::size_t i = 0; i < observers.size(); ++i)
        if (!observers[i].removed) observers[i].willChange(*this, kind, indexes);
}

void Object::didChange(ChangeKind kind, const std::vector<std::size_t>& indexes, std::string_view key) {
    ObservationInfo* info = observationInfo(false);
    if (!info) return;
    ObservationInfo::Snapshot observers;
    info->snapshot(key, observers);
    for (std::size_t i = 0; i < observers.size(); ++i)
        if (!observers[i].removed) observers[i].didChange(*this, kind, indexes);
}

void Object::notifyChange(std::string_view key, const std::function<void()>& apply) {
    willChangeValueForKey(key);
    if (apply) apply();
    didChangeValueForKey(key);
}

}  // namespace mixlo
