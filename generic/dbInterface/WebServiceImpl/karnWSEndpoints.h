#pragma once

// Default endpoints of the twelve services. The host and port are a placeholder that the call
// set-up replaces with the configured server; a ".invalid" host can never be reached, so a call
// whose endpoint was not configured fails instead of going somewhere unexpected. The same texts
// stand as the service locations in interface/ (the generated client calls' defaults).
struct karnWSEndpoints {
    static constexpr const char* placeholderAuthority = "karn-server.invalid:80";

    static constexpr const char* attributeGroupWS =
        "http://karn-server.invalid:80/IntegrationAPI/AttributeGroupWS";
    static constexpr const char* authenticationWS =
        "http://karn-server.invalid:80/IntegrationAPI/AuthenticationWS";
    static constexpr const char* contextWS = "http://karn-server.invalid:80/IntegrationAPI/ContextWS";
    static constexpr const char* convWS = "http://karn-server.invalid:80/IntegrationAPI/ConvWS";
    static constexpr const char* objectRetrievalWS =
        "http://karn-server.invalid:80/IntegrationAPI/ObjectRetrievalWS";
    static constexpr const char* objectTypeWS =
        "http://karn-server.invalid:80/IntegrationAPI/ObjectTypeWS";
    static constexpr const char* objectWriteWS =
        "http://karn-server.invalid:80/IntegrationAPI/ObjectWriteWS";
    static constexpr const char* referenceTypeWS =
        "http://karn-server.invalid:80/IntegrationAPI/ReferenceTypeWS";
    static constexpr const char* tableTypeWS =
        "http://karn-server.invalid:80/IntegrationAPI/TableTypeWS";
    static constexpr const char* versionWS = "http://karn-server.invalid:80/IntegrationAPI/VersionWS";
    static constexpr const char* wfmWS = "http://karn-server.invalid:80/IntegrationAPI/WfmWS";
    static constexpr const char* workspaceWS =
        "http://karn-server.invalid:80/IntegrationAPI/WorkspaceWS";
};
