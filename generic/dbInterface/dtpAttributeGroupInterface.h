#pragma once

template <class T>
class dtpProcessSingleton;

// The client of the server's attribute-group service (AttributeGroupWS): display names of
// attributes, attribute details, attribute-group trees and paths, the transformations offered
// for a type, whether an identifier's transformation is valid, and the attributes of a
// reference type.
//
// Names and valid transformations are kept in process-wide caches until the server facade
// clears its caches (every login that reaches the server, every reload); the localised names
// of four pseudo attributes are refreshed at the same moments, except in server mode.
// Main thread only; nothing is locked.

#include "generic/dbInterface/dtpAttributeDetail.h"
#include "generic/dbInterface/dtpAttributeGroupDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTransformation.h"
#include "generic/dtpWorkspaceID.h"

#include <set>
#include <string>
#include <vector>

class dtpAttributeGroupInterface : public Observer {
public:
    // The instance: made on first use and registered with the server facade; when somebody is
    // logged in then, it starts as if it had seen that login.
    static dtpAttributeGroupInterface* it();

    // The name and transformation caches go with the client.
    ~dtpAttributeGroupInterface() override;

    // For the server facade only: empties the name and transformation caches and, outside
    // server mode, fills the pseudo-attribute names again. Any other subject changes nothing.
    void update(Subject* subject) override;

    // Fetches, in one call, the names of the identifiers that are neither cached for the
    // context and workspace nor pseudo attributes; identifiers the server does not name are
    // looked for among the context's asset reference types, and the rest are named by their
    // id text.
    void cacheAttributeNames(const dtpContextID& context, const dtpWorkspaceID& workspace,
                             const std::set<dtpAttribID>& attribIDs);
    // The display name, fetched on a cache miss; the id text when the server names nothing
    // (also after a failed call, which is not repeated until askUnreadNamesAgain). Valid until
    // the next update.
    const std::wstring& getAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                         const dtpAttribID& attribID);
    // Drops the names a failed call could not bring (named by their id text until now), so that
    // the next question asks the server for them again: the user opened rows again.
    void askUnreadNamesAgain();
    // The display name when it is cached or a pseudo attribute's; null otherwise. Asks nothing.
    const std::wstring* knownAttributeName(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                           const dtpAttribID& attribID) const;
    // The details in reply order; the object-name and object-id pseudo attributes are not
    // sent. Empty after a failure.
    std::vector<dtpAttributeDetail> getAttributeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::set<dtpAttribID>& attribIDs);
    // The group's tree (all levels with recurse); the default detail after a failure.
    dtpAttributeGroupDetail getAttributeGroupDetail(const dtpAttribID& groupID, const dtpContextID& context,
                                                    const dtpWorkspaceID& workspace, bool recurse);
    // The chain of groups from the top of the tree to the group or attribute searched for;
    // the default detail after a failure.
    dtpAttributeGroupDetail getPath(const std::wstring& searchID, bool isGroup, const dtpContextID& context,
                                    const dtpWorkspaceID& workspace);
    // The transformations offered for the type, in reply order; empty unless the reply's
    // status is "OK".
    std::vector<dtpTransformation> getTransformations(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                      const std::wstring& typeID, bool typeIsAttrib);
    // True for an identifier without transformation, or whose transformation applies to every
    // type or to its attribute. The server's transformations are fetched once per login or
    // reload; false without a login. A fetch the server refused leaves them unread (the next
    // reader asks again, dtpCacheFill) and judges nothing invalid: true.
    bool isTransformValid(const dtpContextID& context, const dtpWorkspaceID& workspace, const dtpAttribID& attribID);
    // The attributes of the reference type, in reply order; empty after a failure.
    std::vector<dtpAttributeDetail> getReferenceAttributes(const dtpContextID& context,
                                                           const dtpWorkspaceID& workspace,
                                                           const dtpAttribID& referenceType);

    // Every cache empty, the pseudo-attribute names included, as at process start (tests).
    static void resetCaches();

private:
    friend class dtpProcessSingleton<dtpAttributeGroupInterface>;
    dtpAttributeGroupInterface();
};
