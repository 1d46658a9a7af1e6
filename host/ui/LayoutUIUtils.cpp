#include "host/ui/ILayoutUIUtils.h"

#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/Session.h"

UIDRef LayoutUIUtils::GetFrontDocument() const {
    Session* session = Session::Current();
    Database* db = session ? session->GetApplication().GetFrontDocument() : nullptr;
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}
