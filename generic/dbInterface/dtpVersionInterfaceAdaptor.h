#pragma once

// The conversion of VersionWS replies into version details and the process-wide cache of the
// details answered so far, by version id. The cache lives until dtpVersionInterface empties it
// at a login or reload.

#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

#include <map>
#include <string>
#include <vector>

class version__VersionDetail;

class dtpVersionInterfaceAdaptor {
public:
    dtpVersionInterfaceAdaptor() = delete;

    // The cached details of the ids in list order, up to the first id the cache lacks; missing
    // is set when there is one (and left as it was otherwise).
    static dtpVersionDetailList getFromCache(const std::vector<std::wstring>& versionIDs, bool& missing);
    // Each detail replaces the cache entry of its version id.
    static void setCache(const dtpVersionDetailList& details);

    // Ids from the reply's texts; one mapping per present entry of the mapping list, keyed by its
    // template layer, a later entry replacing an earlier one. A null record gives the empty detail.
    static dtpVersionDetail convert(const version__VersionDetail* record);

    static std::map<std::wstring, dtpVersionDetail> fCache;
};
