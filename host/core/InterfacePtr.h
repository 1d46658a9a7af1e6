#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/InterfaceCast.h"

#include <concepts>
#include <utility>

// Holds one reference to an interface and releases it when it goes. A source that can
// instantiate interfaces by identifier (a UIDRef, for one) can be passed in place of an
// object. An interface whose identifier names another kind than T gives an empty pointer.
template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;

    // Takes over a reference the caller already holds.
    explicit InterfacePtr(T* adopted) : fIface(adopted) {}

    InterfacePtr(const IPMUnknown* object, PMIID iid) {
        if (object)
            fIface = Adopt(object->QueryInterface(iid));
    }

    template <class Source>
        requires requires(const Source& s, PMIID iid) {
            { s.Instantiate(iid) } -> std::convertible_to<IPMUnknown*>;
        }
    InterfacePtr(const Source& source, PMIID iid) : fIface(Adopt(source.Instantiate(iid))) {}

    InterfacePtr(const InterfacePtr& other) : fIface(other.fIface) {
        if (fIface)
            fIface->AddRef();
    }
    InterfacePtr(InterfacePtr&& other) noexcept : fIface(std::exchange(other.fIface, nullptr)) {}
    InterfacePtr& operator=(InterfacePtr other) noexcept {
        std::swap(fIface, other.fIface);
        return *this;
    }
    ~InterfacePtr() {
        if (fIface)
            fIface->Release();
    }

    T* get() const { return fIface; }
    T* operator->() const { return fIface; }
    operator T*() const { return fIface; }

    // Gives up the reference without releasing it.
    T* forget() { return std::exchange(fIface, nullptr); }

    void reset(T* adopted = nullptr) { InterfacePtr(adopted).swap(*this); }
    void swap(InterfacePtr& other) noexcept { std::swap(fIface, other.fIface); }

private:
    static T* Adopt(IPMUnknown* unknown) {
        if (!unknown)
            return nullptr;
        if (T* typed = InterfaceCast<T>(unknown))
            return typed;
        unknown->Release();
        return nullptr;
    }

    T* fIface = nullptr;
};
