#pragma once

// The nearest widget above that has the interface, as a counted pointer of its type.

#include "host/core/InterfacePtr.h"
#include "host/ui/IWidgetParent.h"

template <class T>
InterfacePtr<T> inKARNUIQueryParent(const IWidgetParent* parent, PMIID iid = T::kIID) {
    if (!parent)
        return InterfacePtr<T>();
    IPMUnknown* found = parent->QueryParentFor(iid);
    if (!found)
        return InterfacePtr<T>();
    if (T* typed = dynamic_cast<T*>(found))
        return InterfacePtr<T>(typed);
    found->Release();
    return InterfacePtr<T>();
}
