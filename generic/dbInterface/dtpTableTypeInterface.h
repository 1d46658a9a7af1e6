#pragma once

template <class T>
class dtpProcessSingleton;

// The table types the server offers below a parent node, for one context and workspace
// (TableTypeWS getList). Keeps nothing and does not observe the server facade: each call asks
// the server.

#include "generic/dbInterface/dtpTableTypeDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpWorkspaceID.h"

#include <string>
#include <vector>

class dtpTableTypeInterface {
public:
    // The one process-wide instance; it holds no data.
    static dtpTableTypeInterface* it();

    // One detail per listed entry, in reply order, each carrying the reply's status, which is
    // handed on and never judged here. Empty when nobody is logged in (nothing is sent), when
    // the call failed (reported once) or when the server listed nothing.
    std::vector<dtpTableTypeDetail> getTableTypeList(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                                     const std::wstring& parentID);

private:
    friend class dtpProcessSingleton<dtpTableTypeInterface>;
    dtpTableTypeInterface() = default;
};
