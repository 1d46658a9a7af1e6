#pragma once

#include "host/core/InterfacePtr.h"
#include "host/doc/DocQuery.h"
#include "host/session/Session.h"

// A utility interface of the current session's utilities object (empty without a session
// or when the interface is missing or hidden): QueryUtils<IPageItemTypeUtils>().
template <class I>
InterfacePtr<I> QueryUtils() {
    Session* session = Session::Current();
    if (!session)
        return InterfacePtr<I>();
    InterfacePtr<IPMUnknown> utilities(session->QueryUtils(I::kIID));
    return QueryOn<I>(utilities);
}
