#pragma once

// A small libcurl client for the server tests: one call, one answer, with Basic credentials,
// multipart forms, TLS verification against a given authority and a time-out.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karnsim::test {

struct FormPart {
    std::string name;
    std::string value;
    bool asFile = false;  // sent as a file part of type application/octet-stream
};

struct HttpCall {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::optional<std::string> body;
    std::vector<FormPart> form;
    std::optional<std::pair<std::string, std::string>> basic;  // user, password
    long timeoutMs = 20000;
    std::string caFile;  // trust this authority (and verify the peer) for https
};

struct HttpResult {
    int curlCode = 0;  // CURLE_OK is 0
    long status = 0;
    std::string headers;
    std::string body;
    std::string header(const std::string& name) const;  // case-insensitive; "" when absent
};

HttpResult perform(const HttpCall& call);

// The credentials as the client sends them: base64 of the password for servlet paths, the
// password itself for "/restapi".
std::string base64(const std::string& text);

// A SOAP 1.1 request for an operation of a service, credentials first.
std::string soapRequest(const std::string& prefix, const std::string& nameSpace, const std::string& operation,
                        const std::string& user, const std::string& password, bool credentialsAsAttributes = false,
                        const std::string& moreParameters = {});

}  // namespace karnsim::test
