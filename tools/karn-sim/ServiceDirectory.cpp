/*
 * Looks services up in one fixed table, by exact name or by request path. The path lookup strips
 * the prefix and hands the rest to the name lookup, so both return the same entry. The returned
 * pointers refer into the table, which is const and static, so callers may keep them while the
 * process runs and must not free them.
 */
#include "tools/karn-sim/ServiceDirectory.h"

#include <algorithm>

namespace karnsim {

bool ServiceInfo::hasOperation(std::string_view operation) const
{
    return std::find(operations.begin(), operations.end(), operation) != operations.end();
}

const std::vector<ServiceInfo>& karnServices()
{
    // Built on the first call; C++ guards this initialisation, so servers running in parallel
    // share the table without a lock.
    static const std::vector<ServiceInfo> services = {
        {"AttributeGroupWS",
         "attrib",
         "urn:AttributeGroupWS",
         {"getAttributeGroup", "getAttributeDetails", "getTransformations", "getRefAttributes",
          "getAllTransformations", "getPathToAttribute", "getPathToAttributeGroup"}},
        {"AuthenticationWS", "auth", "urn:AuthenticationWS", {"authenticate", "getConfigSetting"}},
        {"ContextWS", "context", "urn:ContextWS", {"getContextList"}},
        {"ConvWS", "conv", "urn:ConvWS", {"getConvDetail"}},
        {"ObjectRetrievalWS",
         "obj",
         "urn:ObjectRetrievalWS",
         {"getObjectList", "getPathsToObject", "search", "getMountSettings", "tableMount",
          "checkPlansForPublication", "getPlanState", "getNodeFilters", "typeAheadSearch"}},
        {"ObjectTypeWS", "objt", "urn:ObjectTypeWS", {"getObjectUserTypeIcon", "getUserTypeDetail"}},
        {"ObjectWriteWS", "objw", "urn:ObjectWriteWS", {"write", "preDocumentWrite", "documentWrite"}},
        {"ReferenceTypeWS",
         "refType",
         "urn:ReferenceTypeWS",
         {"getAssetReferenceTypeDetailList", "getProductReferenceTypeDetailList",
          "getClassificationReferenceTypeDetailList", "getEntityReferenceTypeDetailList"}},
        {"TableTypeWS", "tableType", "urn:TableTypeWS", {"getList"}},
        {"VersionWS", "version", "urn:VersionWS", {"getMapping"}},
        {"WfmWS", "wfm", "urn:WfmWS", {"getTaskList", "lockTask", "releaseTask"}},
        {"WorkspaceWS", "workspace", "urn:WorkspaceWS", {"getWorkspaceList"}},
    };
    return services;
}

const ServiceInfo* findService(std::string_view name)
{
    for (const ServiceInfo& service : karnServices()) {
        if (service.name == name) {
            return &service;
        }
    }
    return nullptr;
}

const ServiceInfo* findServiceByPath(std::string_view path)
{
    constexpr std::string_view prefix = "/IntegrationAPI/";
    // substr shortens its count to what is there, so a path shorter than the prefix compares
    // unequal instead of throwing.
    if (path.substr(0, prefix.size()) != prefix) {
        return nullptr;
    }
    // The rest must be a name exactly: "/IntegrationAPI/ConvWS" finds ConvWS, while
    // "/IntegrationAPI/ConvWS/" and a bare "/IntegrationAPI/" give null.
    return findService(path.substr(prefix.size()));
}

}  // namespace karnsim
