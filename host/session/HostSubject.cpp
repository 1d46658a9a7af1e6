#include "host/session/HostSubject.h"

#include "host/db/HostObjectUtils.h"
#include "host/session/Session.h"

#include <algorithm>

void HostSubject::AttachObserver(IObserver* observer, PMIID protocol, PMIID) {
    if (!observer || IsAttached(observer, protocol))
        return;
    observer->AddRef();
    fAttachments.push_back(Attachment{InterfacePtr<IObserver>(observer), protocol});
}

void HostSubject::DetachObserver(IObserver* observer, PMIID protocol, PMIID) {
    // The entry leaves the list before its reference goes: the release may end the
    // observer's object, which may detach others.
    auto found = std::find_if(fAttachments.begin(), fAttachments.end(), [&](const Attachment& a) {
        return a.observer.get() == observer && a.protocol == protocol;
    });
    if (found == fAttachments.end())
        return;
    Attachment gone = std::move(*found);
    fAttachments.erase(found);
}

bool HostSubject::IsAttached(IObserver* observer, PMIID protocol) const {
    return std::any_of(fAttachments.begin(), fAttachments.end(), [&](const Attachment& a) {
        return a.observer.get() == observer && a.protocol == protocol;
    });
}

void HostSubject::ModelChange(ClassID change, PMIID protocol, void* changedBy, void*) {
    if (Session* session = Session::Current())
        session->RecordNotification(NotificationRecord{change, protocol, GetUIDRef(this), changedBy});
    // Observers may attach or detach while they are told; the ones attached now are told.
    std::vector<InterfacePtr<IObserver>> told;
    for (const Attachment& attachment : fAttachments)
        if (attachment.protocol == protocol)
            told.push_back(attachment.observer);
    for (const auto& observer : told)
        observer->Update(change, this, protocol, changedBy);
}
