#pragma once

// The twelve SOAP services of the server: name, record prefix, namespace and the operations
// the client calls, in the client's order. Each service answers POST "/IntegrationAPI/<name>".

#include <string>
#include <string_view>
#include <vector>

namespace karnsim {

struct ServiceInfo {
    std::string name;       // "ObjectRetrievalWS"
    std::string prefix;     // "obj"
    std::string nameSpace;  // "urn:ObjectRetrievalWS"
    std::vector<std::string> operations;

    std::string path() const { return "/IntegrationAPI/" + name; }
    bool hasOperation(std::string_view operation) const;
};

const std::vector<ServiceInfo>& karnServices();

// The service with this name, or null.
const ServiceInfo* findService(std::string_view name);

// The service whose path this is ("/IntegrationAPI/<name>"), or null.
const ServiceInfo* findServiceByPath(std::string_view path);

}  // namespace karnsim
