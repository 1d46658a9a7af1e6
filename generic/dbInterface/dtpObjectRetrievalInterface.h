#pragma once

// The process-wide client of the object-retrieval service. Each call reads the current login
// from the server facade, sends one request on a fresh SOAP context, converts the reply into
// the program's own values and frees everything of the call. Without a complete login a call
// sends nothing and returns its empty result; a failed call reports the fault text and returns
// its empty result.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpSearchParameters.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dbInterface/dtpTableMount.h"

#include <string>
#include <vector>

class dtpObjectRetrievalInterface : public Observer {
public:
    static dtpObjectRetrievalInterface* it();

    ~dtpObjectRetrievalInterface() override;

    // A login keeps the retrieval caches: nothing to do.
    void update(Subject* subject) override;

    // One detail per object of the reply, in reply order.
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests,
                                                 const std::vector<dtpAssetDetail>& assets);
    std::vector<dtpObjectDetail> getObjectDetail(const std::vector<dtpObjectDetailRequest>& requests);
    // The one object of the reply; a default detail (empty object reference) when the reply
    // holds none or several. useFormat false sends the empty format for this call only.
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request, bool useFormat);
    dtpObjectDetail getObjectDetail(const dtpObjectDetailRequest& request, const std::vector<dtpAssetDetail>& assets,
                                    bool useFormat);

    dtpTableMount::Response tableMounted(const dtpObjectDetailRequest& request, const dtpTableMount::Request& mount);
    std::vector<dtpPagePlanState> getPagePlanState(const dtpKARNObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<dtpPagePlanState>& states);
    std::vector<dtpPagePlanState> checkPlansForPublication(const dtpKARNObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs);
    std::vector<std::wstring> getNodeFilters();
    std::vector<dtpObjectDetail> search(const dtpSearchParameters& parameters);
    std::vector<std::vector<dtpObjectDetail>> getPathsToObject(const dtpObjectDetailRequest& request);

    bool useFormat() const { return fUseFormat; }

    dtpAttribID fObjectNameAttribID;
    dtpAttribID fObjectIDAttribID;
    bool fUseFormat = true;
    std::wstring fAssetLocation;
    bool fClearCacheOnPrefetch = true;

private:
    dtpObjectRetrievalInterface();
};
