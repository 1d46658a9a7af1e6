#pragma once

template <class T>
class dtpProcessSingleton;

// The client of the server's ObjectTypeWS service: the icons of user types and the detail of
// one user type (its name, child types and valid attributes). Details are cached for one
// context and workspace at a time, until the next login or reload.

#include "generic/dtpContextID.h"
#include "generic/dtpObjectTypeDetail.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpUserTypeDetail.h"
#include "generic/dtpWorkspaceID.h"

#include <map>
#include <string>
#include <vector>

class dtpUserDetail;

class dtpObjectTypeInterface : public Observer {
public:
    // Registered with the server facade when first made; made during a complete login, it
    // starts as if it had seen that login.
    static dtpObjectTypeInterface* it();

    ~dtpObjectTypeInterface() override;

    // The facade empties the user type cache (its context and workspace stay); any other
    // subject changes nothing.
    void update(Subject* subject) override;

    // The icons of the user types, and with standardIcons those of the object types after them,
    // in answer order. Not cached. Empty without a complete login or when the call failed (a
    // refused call is asked again once, and told only when that fails too).
    std::vector<dtpObjectTypeDetail> getObjectTypeList(const std::vector<std::wstring>& userTypeIDs,
                                                       bool standardIcons);

    // The detail of the user type, from the cache when it holds the id (also without a login),
    // else from the server and then cached under the requested id whatever its status. Another
    // context or workspace than the last one asked empties the cache first. The empty detail
    // without a complete login or when the call failed.
    dtpUserTypeDetail getUserTypeDetail(const dtpContextID& contextID, const dtpWorkspaceID& workspaceID,
                                        const dtpUserTypeDetail::ID& userTypeID);

    static std::map<dtpUserTypeDetail::ID, dtpUserTypeDetail> sUserTypeCache;
    // The context and workspace the cache belongs to.
    static dtpContextID sContextID;
    static dtpWorkspaceID sWorkspaceID;

private:
    friend class dtpProcessSingleton<dtpObjectTypeInterface>;
    // One call of getObjectUserTypeIcon.
    std::vector<dtpObjectTypeDetail> askObjectTypeList(const std::vector<std::wstring>& userTypeIDs, bool standardIcons);
    // One call of getUserTypeDetail: false when it was not answered (noted as a failed call); the
    // detail, and whether it is to be kept, when the server answered.
    static bool askUserTypeDetail(const dtpUserDetail& credentials, const dtpContextID& contextID,
                                  const dtpWorkspaceID& workspaceID, const dtpUserTypeDetail::ID& userTypeID,
                                  dtpUserTypeDetail& detail, bool& kept);
    dtpObjectTypeInterface();
};
