#include "host/doc/ListImpls.h"

#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILink.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/ISwatch.h"

UID MasterSpreadListImpl::FindMasterSpread(const PMString& fullName) const {
    const Database* db = GetDataBase(this);
    for (UID uid : All())
        if (InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(db, uid); master && master->GetFullName() == fullName)
            return uid;
    return kInvalidUID;
}

UID SwatchListImpl::FindSwatch(const PMString& name) const {
    const Database* db = GetDataBase(this);
    for (UID uid : All())
        if (InterfacePtr<ISwatch> swatch = Query<ISwatch>(db, uid); swatch && swatch->GetName() == name)
            return uid;
    return kInvalidUID;
}

int32_t LinkManagerImpl::QueryLinksByObjectUID(UID object, UIDList* links) const {
    const Database* db = GetDataBase(this);
    int32_t count = 0;
    for (UID uid : All()) {
        InterfacePtr<ILink> link = Query<ILink>(db, uid);
        if (!link || link->GetObjectUID() != object)
            continue;
        ++count;
        if (links)
            links->Append(uid);
    }
    return count;
}
