/*
 * Implements the searches of the document's lists. Master spreads and swatches are found by
 * walking the list and comparing names, with the first match winning and kInvalidUID for none.
 * Links are found through an index from object to links, which the database keeps between calls.
 */
#include "host/doc/ListImpls.h"

#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ILink.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/ISwatch.h"

#include <memory>
#include <unordered_map>
#include <vector>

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

namespace {

// Its address is what counts: it is the key under which Derive keeps the index.
const char kKeptLinksByObject = 0;

using LinksByObject = std::unordered_map<uint32_t, std::vector<UID>>;

}  // namespace

// Relinking asks for the links of every frame in turn: the document's links are indexed by
// their objects once and kept while no link and no document list changes, so each question
// costs what it finds.
int32_t LinkManagerImpl::QueryLinksByObjectUID(UID object, UIDList* links) const {
    const Database* db = GetDataBase(this);
    const auto index = [&] {
        LinksByObject byObject;
        for (UID uid : All())
            if (InterfacePtr<ILink> link = Query<ILink>(db, uid))
                byObject[link->GetObjectUID().Get()].push_back(uid);
        return byObject;
    };
    std::shared_ptr<const LinksByObject> kept;
    if (db) {
        const UID owner = GetUID(this);
        // The sum of the two change counts tells whether the kept index still holds. The lambda
        // captures db and owner by value and so does not depend on this call's locals.
        kept = db->Derive<LinksByObject>(
            &kKeptLinksByObject, owner.Get(),
            [db, owner] { return db->GetChangeCount(kLinkClass) + db->GetChangeCount(db->GetClass(owner)); }, index);
    } else {
        // Without a database there is nowhere to keep the index, so it is built for this call
        // alone.
        kept = std::make_shared<const LinksByObject>(index());
    }
    const auto found = kept->find(object.Get());
    if (found == kept->end())
        return 0;
    // A null list asks for the count alone. Otherwise the links are added to what the list holds:
    // with two entries before and three found, it ends with five and the result is 3.
    if (links)
        for (UID uid : found->second)
            links->Append(uid);
    return static_cast<int32_t>(found->second.size());
}
