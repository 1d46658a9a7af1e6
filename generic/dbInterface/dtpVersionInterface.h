#pragma once

template <class T>
class dtpProcessSingleton;

// The client of the server's VersionWS service: the details of market and language versions
// (context, workspace and the mapping of template layers to document layers). Answers are kept
// in the cache of dtpVersionInterfaceAdaptor until the next login or reload; a question that
// the cache cannot answer in full costs one server call for every id asked.

#include "generic/dtpSubjectObserver.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"

#include <optional>
#include <string>
#include <vector>

class dtpUserDetail;

class dtpVersionInterface : public Observer {
public:
    // Registered with the server facade when first made.
    static dtpVersionInterface* it();

    ~dtpVersionInterface() override;

    // The facade empties the version cache; any other subject changes nothing.
    void update(Subject* subject) override;

    // With every id cached, the cached details in list order. Otherwise one call for all the
    // ids: the server's details in its order and length, all cached. A failed call or a status
    // other than "OK" is reported and answers the cached details before the first id the cache
    // lacks. An empty list or an incomplete login answers nothing and sends nothing.
    dtpVersionDetailList getMapping(const std::vector<std::wstring>& versionIDs);

    // The first detail that getMapping answers for the one id (whatever its version id); the
    // empty detail for an empty id (no call) or when nothing was answered.
    dtpVersionDetail getVersionDetail(const std::wstring& versionID);
    // The same for a reader that goes on with the version (a placement, a layer's version): none
    // when the server did not answer (told once), so that nothing is placed or mapped under an
    // edition that could not be read.
    std::optional<dtpVersionDetail> readVersionDetail(const std::wstring& versionID);

private:
    friend class dtpProcessSingleton<dtpVersionInterface>;
    dtpVersionInterface();

    // One call of getMapping: false when it was not answered (noted as a failed call); the list
    // when the server answered with one, none when it answered with an error status.
    static bool askMapping(const dtpUserDetail& credentials, const std::vector<std::wstring>& versionIDs,
                           std::optional<dtpVersionDetailList>& answer);
};
