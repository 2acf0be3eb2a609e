// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/runtime/Ref.h"

namespace mixlo {

class Object;

// The one lifetime of a shared object (the graph, session, feeder threads,
// recordings list, binders, controllers, notification centre, caches):
//  - it is made on first use, exactly once, by whichever thread asks first;
//    threads asking meanwhile wait for it;
//  - it is held by a reference that is never given back, so it lives until
//    the process ends and its destructor never runs, at exit included. No
//    object that points at it, leaked or static, can outlive it, whatever
//    order the static objects go in at exit;
//  - state that must reach disk is written by an explicit call at shut-down
//    (the audio controller's shutDownForExit, the defaults' synchronize),
//    never by a destructor.
// LeakSanitizer does not report such an object: a static pointer reaches it.
//
//   NotificationCenter& NotificationCenter::defaultCenter() { return SharedInstance<NotificationCenter>::get(); }
template <class T>
class SharedInstance {
public:
    // The instance, made by `T`'s default constructor on first use.
    static T& get() {
        return get([] {
            if constexpr (std::is_base_of_v<Object, T>)
                return make<T>();
            else
                return std::make_unique<T>();
        });
    }

    // The instance, made by `make` (returning a Ref<T> or std::unique_ptr<T>)
    // on first use; later calls ignore their `make`. `make` must not ask for
    // this same instance.
    template <class Make>
    static T& get(Make&& make) {
        if (T* made = instance_.load(std::memory_order_acquire)) return *made;
        std::call_once(once_, [&] { instance_.store(keep(make()), std::memory_order_release); });
        return *instance_.load(std::memory_order_acquire);
    }

    // The instance once made, else null; never makes it.
    static T* existing() { return instance_.load(std::memory_order_acquire); }

private:
    template <class U>
    static T* keep(Ref<U> object) {
        return object.leak();
    }
    template <class U>
    static T* keep(std::unique_ptr<U> object) {
        return object.release();
    }

    static inline std::once_flag once_;
    static inline std::atomic<T*> instance_{nullptr};
};

// A shared object that callers may replace (the model, which a test may hand
// in, the media library and its data sources, the music library, the media
// player).
// Its lifetime is SharedInstance's, per object held:
//  - the object is made on first use by get(), exactly once, unless one was
//    set before; threads asking meanwhile wait for it;
//  - set() replaces it at any time; the slot gives back its reference to the
//    object it held, which lives on while others hold it;
//  - the object held when the process ends is never given back: its
//    destructor never runs, at exit included.
// get() returns a plain reference for speed: it stays valid until the next
// set(). Code that may run beside a set() takes existing(), a reference of
// its own, or null when nothing was made or set; existing() never makes one.
//
//   Ref<MusicLibrary> MusicLibrary::defaultLibrary() { return SharedSlot<MusicLibrary>::existing(); }
template <class T>
class SharedSlot {
public:
    // The object, made by `T`'s default constructor when none is held.
    static T& get() {
        return get([] { return make<T>(); });
    }

    // The object, made by `make` (returning a Ref<T>) when none is held;
    // `make` must not ask for this same slot.
    template <class Make>
    static T& get(Make&& make) {
        if (T* held = held_.load(std::memory_order_acquire)) return *held;
        std::lock_guard lock(mutex_);
        if (T* held = held_.load(std::memory_order_acquire)) return *held;
        T* made = Ref<T>(make()).leak();
        held_.store(made, std::memory_order_release);
        return *made;
    }

    // The object held, else null; never makes one.
    static Ref<T> existing() {
        std::lock_guard lock(mutex_);
        return Ref<T>(held_.load(std::memory_order_acquire));
    }

    // Holds `object` (null empties the slot); the one held before is given
    // back outside the lock, so its destructor may use the slot.
    static void set(Ref<T> object) {
        Ref<T> previous;
        {
            std::lock_guard lock(mutex_);
            previous = Ref<T>::adopt(held_.exchange(object.leak(), std::memory_order_acq_rel));
        }
    }

private:
    static inline std::mutex mutex_;
    static inline std::atomic<T*> held_{nullptr};
};

}  // namespace mixlo
