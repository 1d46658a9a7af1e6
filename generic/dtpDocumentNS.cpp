#include "generic/dtpDocumentNS.h"

#include "generic/dtpVersionDetail.h"

dtpDocumentNS::LayerData::LayerData(const dtpVersionDetail& version)
    : versionID(version.versionID), context(version.context), workspace(version.workspace) {}
