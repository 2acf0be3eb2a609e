// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "platform/runtime/Log.h"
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

class PathObservation;

// The observations whose blocks run on this thread, innermost last. A
// forwarder told about a change while it is itself forwarding, with only
// forwarders in between, sits on a cycle of dependent keys.
struct Delivering {
    const PathObservation* observation;
    bool forwarder;
};
thread_local std::vector<Delivering> tDelivering;

// One observation of a key path from a root object. Each key of the path has a
// node registered on the object that currently sits at that point of the path;
// when an intermediate object is replaced the nodes after it move to the new one.
//
// Threads: changes arrive on whichever thread makes them. The mutex guards the
// nodes' places and the changes under way; it is never held while a block
// runs. Nodes reach the observation and their objects through weak
// references, so neither may die under a delivery; a delivery that started
// before the token went still finishes, with the block kept alive until then.
class PathObservation final : public Observation {
public:
    // A forwarder announces the changes of its key path as changes of
    // `forwardedKey` of the root; user observations leave it empty.
    PathObservation(Object& root, std::string_view keyPath, unsigned options, ObserverBlock block,
                    std::string forwardedKey = {})
        : root_(&root),
          keyPath_(keyPath),
          keys_(splitKeyPath(keyPath)),
          options_(options),
          block_(std::move(block)),
          forwardedKey_(std::move(forwardedKey)) {
        for (std::size_t i = 0; i < keys_.size(); ++i) nodes_.push_back(make<Node>(this, i));
    }
    ~PathObservation() override { invalidate(); }

    void start() {
        Released released;
        Change change;
        bool tell = false;
        {
            std::lock_guard lock(mutex_);
            attach(0, released);
            if (options_ & ObservingInitial) {
                if (options_ & ObservingNew) change.newValue = leafValue(nullptr, released).orNull();
                tell = true;
            }
        }
        if (tell) deliver(change);
    }

    void invalidate() override {
        Released released;
        std::lock_guard lock(mutex_);
        if (!valid_) return;
        valid_ = false;
        detach(0, released);
        for (auto& t : threads_) released.values.push_back(std::move(t.oldValue));
        threads_.clear();
    }
    bool isValid() const override { return valid_; }

private:
    class Node final : public KeyObserver {
    public:
        Node(PathObservation* owner, std::size_t index) : owner_(owner), index_(index) {}
        void willChange(Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) override {
            if (Ref<PathObservation> o = owner_.lock()) o->nodeWillChange(index_, object, kind, indexes);
        }
        void didChange(Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) override {
            if (Ref<PathObservation> o = owner_.lock()) o->nodeDidChange(index_, object, kind, indexes);
        }
        void observedObjectDied(Object& object) override {
            if (Ref<PathObservation> o = owner_.lock()) o->nodeObjectDied(index_, object);
        }

        const WeakRef<PathObservation> owner_;
        const std::size_t index_;
        // Where the node sits, guarded by the observation's mutex. The address
        // only tells a change of that object from one of an object left behind.
        WeakRef<Object> object_;
        const Object* objectId_ = nullptr;
    };

    // A change begun (told "will change") at a node on an object and not yet ended.
    struct OpenChange {
        std::size_t index;
        const Object* object;
    };
    // The changes under way on one thread, outermost first. Nested changes are
    // told once, when the last of them ends, with the value from before the first.
    struct ThreadChanges {
        std::thread::id thread;
        std::vector<OpenChange> open;
        Value oldValue;
    };

    // What a locked section lets go of only after unlocking: the last release
    // of an object or observation runs destructors that come back here.
    struct Released {
        std::vector<Ref<Observation>> forwarders;
        std::vector<Ref<Object>> objects;
        std::vector<Value> values;
    };

    bool isLeaf(std::size_t index) const { return index + 1 == keys_.size(); }
    bool isForwarder() const { return !forwardedKey_.empty(); }

    // `leaf` is the last node's object when the caller holds it.
    Value leafValue(Object* leaf, Released& released) {
        if (leaf) return leaf->valueForKey(keys_.back());
        // Where the path left the objects (a dictionary or array on the way) the rest resolves by value.
        for (std::size_t i = keys_.size(); i-- > 0;) {
            Ref<Object> o = nodes_[i]->object_.lock();
            if (!o) continue;
            std::string rest;
            for (std::size_t j = i; j < keys_.size(); ++j) rest += (j > i ? "." : "") + keys_[j];
            Value value = o->valueForKeyPath(rest);
            released.objects.push_back(std::move(o));
            return value;
        }
        return Value();
    }

    void attach(std::size_t from, Released& released) {
        Ref<Object> object;
        if (from == 0) {
            object = root_.lock();
        } else if (Ref<Object> previous = nodes_[from - 1]->object_.lock()) {
            object = previous->valueForKey(keys_[from - 1]).object();
            released.objects.push_back(std::move(previous));
        }
        for (std::size_t j = from; j < keys_.size() && object; ++j) {
            Node& node = *nodes_[j];
            node.object_ = WeakRef<Object>(object.get());
            node.objectId_ = object.get();
            ObservationAccess::info(*object, true)->add(keys_[j], nodes_[j]);
            Ref<Object> next = isLeaf(j) ? nullptr : Ref<Object>(object->valueForKey(keys_[j]).object());
            released.objects.push_back(std::move(object));
            object = std::move(next);
        }
    }

    void detach(std::size_t from, Released& released) {
        for (std::size_t j = from; j < keys_.size(); ++j) {
            Node& node = *nodes_[j];
            if (!node.objectId_) continue;
            // An object that is already dying forgets its observers by itself.
            if (Ref<Object> object = node.object_.lock()) {
                if (ObservationInfo* info = ObservationAccess::info(*object, false))
                    info->remove(keys_[j], &node, released.forwarders);
                released.objects.push_back(std::move(object));
            }
            node.object_ = WeakRef<Object>();
            node.objectId_ = nullptr;
        }
    }

    // Moves the nodes after `from - 1` to the objects now on the path. A change
    // begun on an object a node has left will not end here: it is dropped, on
    // every thread, or that thread's observation would wait for it for good.
    void rewire(std::size_t from, Released& released) {
        detach(from, released);
        attach(from, released);
        for (auto& t : threads_) {
            if (t.open.empty()) continue;
            std::erase_if(t.open, [&](const OpenChange& c) { return nodes_[c.index]->objectId_ != c.object; });
            if (t.open.empty() && t.thread != std::this_thread::get_id())
                released.values.push_back(std::move(t.oldValue));
        }
    }

    ThreadChanges* changesOfThisThread(bool create) {
        auto self = std::this_thread::get_id();
        ThreadChanges* idle = nullptr;
        for (auto& t : threads_) {
            if (t.thread == self) return &t;
            if (!idle && t.open.empty()) idle = &t;
        }
        if (!create) return nullptr;
        if (!idle) idle = &threads_.emplace_back();
        idle->thread = self;
        return idle;
    }

    // True when this forwarder is told about a change its own forwarding made.
    bool closesCycle() const {
        if (!isForwarder()) return false;
        for (auto it = tDelivering.rbegin(); it != tDelivering.rend() && it->forwarder; ++it)
            if (it->observation == this) return true;
        return false;
    }
    void reportCycle() {
        if (cycleReported_.exchange(true)) return;
        Ref<Object> root = root_.lock();
        log("Error: key \"%@\" of %@ depends on itself through \"%@\"; the cycle is not followed", forwardedKey_, root,
            keyPath_);
    }

    void nodeWillChange(std::size_t index, Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) {
        Released released;
        Change prior;
        bool tell = false, cycle = false;
        {
            std::lock_guard lock(mutex_);
            if (!valid_ || nodes_[index]->objectId_ != &object) return;
            cycle = closesCycle();
            if (!cycle) {
                ThreadChanges& mine = *changesOfThisThread(true);
                mine.open.push_back({index, &object});
                if (mine.open.size() > 1) return;
                ChangeKind reported = isLeaf(index) ? kind : ChangeKind::Setting;
                if (options_ & ObservingOld) {
                    Value current = leafValue(isLeaf(index) ? &object : nullptr, released);
                    mine.oldValue = reported != ChangeKind::Setting ? elementsAt(current, indexes) : current.orNull();
                }
                if (options_ & ObservingPrior) {
                    prior.kind = reported;
                    if (reported != ChangeKind::Setting) prior.indexes = indexes;
                    if (options_ & ObservingOld) prior.oldValue = mine.oldValue;
                    prior.isPrior = true;
                    tell = true;
                }
            }
        }
        if (cycle) reportCycle();
        if (tell) deliver(prior);
    }

    void nodeDidChange(std::size_t index, Object& object, ChangeKind kind, const std::vector<std::size_t>& indexes) {
        Released released;
        Change change;
        bool cycle = false;
        {
            std::lock_guard lock(mutex_);
            if (!valid_ || nodes_[index]->objectId_ != &object) return;
            cycle = closesCycle();
            if (!cycle) {
                ThreadChanges* mine = changesOfThisThread(false);
                if (mine) {
                    auto& open = mine->open;
                    for (auto it = open.rbegin(); it != open.rend(); ++it) {
                        if (it->index == index && it->object == &object) {
                            open.erase(std::next(it).base());
                            break;
                        }
                    }
                }
                // Every node a change passes is rewired, nested or not.
                if (!isLeaf(index)) rewire(index + 1, released);
                if (mine && !mine->open.empty()) return;  // told when the outermost change ends

                change.kind = isLeaf(index) ? kind : ChangeKind::Setting;
                if (change.kind != ChangeKind::Setting) change.indexes = indexes;
                if (options_ & ObservingNew) {
                    Value current = leafValue(isLeaf(index) ? &object : nullptr, released);
                    change.newValue = change.kind == ChangeKind::Setting   ? current.orNull()
                                      : change.kind == ChangeKind::Removal ? Value(Array{})
                                                                           : elementsAt(current, indexes);
                }
                if (mine) {
                    if (options_ & ObservingOld) change.oldValue = std::move(mine->oldValue);
                    mine->oldValue = Value();
                }
            }
        }
        if (cycle) {
            reportCycle();
            return;
        }
        deliver(change);
    }

    void nodeObjectDied(std::size_t index, Object& object) {
        Released released;
        std::lock_guard lock(mutex_);
        Node& node = *nodes_[index];
        if (node.objectId_ != &object) return;
        node.object_ = WeakRef<Object>();  // its observation table is going away with it
        node.objectId_ = nullptr;
        rewire(index + 1, released);  // nothing follows a dead object: the rest of the path is detached
    }

    void deliver(const Change& change) {
        if (!valid_ || !block_) return;
        tDelivering.push_back({this, isForwarder()});
        struct Pop {
            ~Pop() { tDelivering.pop_back(); }
        } pop;
        block_(change);
    }

    std::mutex mutex_;
    const WeakRef<Object> root_;
    const std::string keyPath_;
    const std::vector<std::string> keys_;
    std::vector<Ref<Node>> nodes_;
    const unsigned options_;
    const ObserverBlock block_;
    const std::string forwardedKey_;
    std::vector<ThreadChanges> threads_;
    std::atomic<bool> valid_{true};
    std::atomic<bool> cycleReported_{false};
};

// Announces the changes of keyPath from owner as changes of owner's dependentKey.
Ref<Observation> observeForwarding(Object& owner, std::string_view keyPath, std::string dependentKey) {
    ObserverBlock forward = [owner = WeakRef<Object>(&owner), key = dependentKey](const Change& change) {
        Ref<Object> o = owner.lock();
        if (!o) return;
        if (change.isPrior)
            o->willChangeValueForKey(key);
        else
            o->didChangeValueForKey(key);
    };
    auto forwarder = make<PathObservation>(owner, keyPath, ObservingPrior, std::move(forward), std::move(dependentKey));
    forwarder->start();
    return forwarder;
}

}  // namespace

void ObservationInfo::add(std::string_view key, Ref<KeyObserver> observer) {
    bool first;
    {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) it = entries_.emplace(std::string(key), Entry{}).first;
        first = it->second.observers.empty();
        it->second.observers.push_back(std::move(observer));
    }
    if (!first) return;
    std::vector<std::string> dependencies = owner_.keyPathsForValuesAffectingKey(key);
    if (dependencies.empty()) return;
    // Changes of what the key depends on are announced as changes of the key itself.
    std::vector<Ref<Observation>> forwarders;
    for (const std::string& path : dependencies)
        forwarders.push_back(observeForwarding(owner_, path, std::string(key)));
    std::vector<Ref<Observation>> unused;  // released after the lock
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // Another thread may have emptied and refilled the key meanwhile; its forwarders stand.
    if (it != entries_.end() && it->second.forwarders.empty())
        it->second.forwarders = std::move(forwarders);
    else
        unused = std::move(forwarders);
}

void ObservationInfo::remove(std::string_view key, KeyObserver* observer, std::vector<Ref<Observation>>& retired) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    auto& list = it->second.observers;
    auto found = std::find_if(list.begin(), list.end(), [&](const Ref<KeyObserver>& o) { return o.get() == observer; });
    if (found == list.end()) return;
    list.erase(found);
    if (list.empty()) {
        for (auto& f : it->second.forwarders) retired.push_back(std::move(f));
        entries_.erase(it);
    }
}

void ObservationInfo::snapshot(std::string_view key, Snapshot& out) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    for (const auto& o : it->second.observers) out.push(o);
}

void ObservationInfo::ownerDying() {
    decltype(entries_) entries;
    {
        std::lock_guard lock(mutex_);
        entries.swap(entries_);
    }
    for (auto& [key, entry] : entries)
        for (auto& o : entry.observers) o->observedObjectDied(owner_);
    for (auto& [key, entry] : entries)
        for (auto& f : entry.forwarders) f->invalidate();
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
    auto observation = make<PathObservation>(*this, keyPath, options, std::move(block));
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
    for (std::size_t i = 0; i < observers.size(); ++i) observers[i].willChange(*this, kind, indexes);
}

void Object::didChange(ChangeKind kind, const std::vector<std::size_t>& indexes, std::string_view key) {
    ObservationInfo* info = observationInfo(false);
    if (!info) return;
    ObservationInfo::Snapshot observers;
    info->snapshot(key, observers);
    for (std::size_t i = 0; i < observers.size(); ++i) observers[i].didChange(*this, kind, indexes);
}

void Object::notifyChange(std::string_view key, const std::function<void()>& apply) {
    willChangeValueForKey(key);
    if (apply) apply();
    didChangeValueForKey(key);
}

}  // namespace mixlo
