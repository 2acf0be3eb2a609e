// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <utility>

namespace mixlo {

class Object;
class WeakControl;

namespace detail {
void retain(const Object* object);
void release(const Object* object);
WeakControl* weakControlFor(const Object* object);  // retained for the caller
void retainWeakControl(WeakControl* control);
void releaseWeakControl(WeakControl* control);
Object* lockWeakControl(WeakControl* control);  // a retained object, or null once it died
}  // namespace detail

// A strong, intrusive reference. Objects start with no owner: the first Ref
// made from a raw pointer owns it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* ptr) : ptr_(ptr) {
        if (ptr_) detail::retain(ptr_);
    }
    Ref(const Ref& other) : Ref(other.ptr_) {}
    Ref(Ref&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
    template <class U>
    Ref(Ref<U>&& other) noexcept : ptr_(static_cast<T*>(other.leak())) {}
    ~Ref() {
        if (ptr_) detail::release(ptr_);
    }

    Ref& operator=(const Ref& other) {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Ref().swap(*this);
        return *this;
    }

    // Takes over a reference the caller already owns.
    static Ref adopt(T* ptr) {
        Ref r;
        r.ptr_ = ptr;
        return r;
    }
    T* leak() { return std::exchange(ptr_, nullptr); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    void swap(Ref& other) noexcept { std::swap(ptr_, other.ptr_); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(ptr_) == static_cast<const void*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return ptr_ == nullptr; }

private:
    T* ptr_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// A reference that does not keep its object alive; lock() gives a strong
// reference while the object lives, and null after.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* ptr) : control_(ptr ? detail::weakControlFor(ptr) : nullptr) {}
    WeakRef(const Ref<T>& ref) : WeakRef(ref.get()) {}
    WeakRef(const WeakRef& other) : control_(other.control_) {
        if (control_) detail::retainWeakControl(control_);
    }
    WeakRef(WeakRef&& other) noexcept : control_(std::exchange(other.control_, nullptr)) {}
    ~WeakRef() {
        if (control_) detail::releaseWeakControl(control_);
    }
    WeakRef& operator=(WeakRef other) noexcept {
        std::swap(control_, other.control_);
        return *this;
    }

    Ref<T> lock() const {
        if (!control_) return nullptr;
        Object* object = detail::lockWeakControl(control_);
        return Ref<T>::adopt(static_cast<T*>(object));
    }
    bool expired() const { return !lock(); }

private:
    WeakControl* control_ = nullptr;
};

}  // namespace mixlo
