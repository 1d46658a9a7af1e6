/*
 * Ties an observer to the subject of the active selection and passes what that subject reports to
 * the handlers a subclass overrides. fSelectionSubject is both the held reference and the sign of
 * being attached, so attaching and detaching can each be called repeatedly.
 */
#include "host/ui/ActiveSelectionObserver.h"

#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"
#include "host/ui/ISelection.h"
#include "host/ui/ISelectionTargets.h"

// An observer still attached when it goes must not stay on the subject's list.
ActiveSelectionObserver::~ActiveSelectionObserver() { ActiveSelectionObserver::AutoDetach(); }

void ActiveSelectionObserver::AutoAttach() {
    if (fSelectionSubject) return;
    Session* session = Session::Current();
    InterfacePtr<ISelectionUtils> utils(
        static_cast<ISelectionUtils*>(session ? session->QueryUtils(IID_ISELECTIONUTILS) : nullptr));
    InterfacePtr<ISelectionManager> selection(utils ? utils->QueryActiveSelection() : nullptr);
    IPMUnknown* subjectObject = selection ? selection->QuerySubject() : nullptr;
    InterfacePtr<ISubject> subject(subjectObject, IID_ISUBJECT);
    if (!subject) {
        // An object without ISubject cannot be observed, so the reference from QuerySubject is
        // given back here.
        if (subjectObject) subjectObject->Release();
        return;
    }
    subject->AttachObserver(this, IID_ISELECTIONMANAGER);
    // The reference from QuerySubject is kept, not released; AutoDetach releases it.
    fSelectionSubject = subjectObject;
}

void ActiveSelectionObserver::AutoDetach() {
    if (!fSelectionSubject) return;
    InterfacePtr<ISubject> subject(fSelectionSubject, IID_ISUBJECT);
    // Detaching comes before the release, while the subject is still held, and uses the same
    // protocol as attaching.
    if (subject) subject->DetachObserver(this, IID_ISELECTIONMANAGER);
    fSelectionSubject->Release();
    fSelectionSubject = nullptr;
}

void ActiveSelectionObserver::Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) {
    if (protocol == IID_ISELECTIONMANAGER && change == kSelectionChangedMessage) HandleSelectionChanged();
    HandleSelectionUpdate(change, subject, protocol, changedBy);
}
