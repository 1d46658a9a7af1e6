#pragma once

// A karn-sim server on the sample catalogue, with the calls the tests make against it.

#include "tools/karn-sim/Server.h"
#include "tools/karn-sim/ServiceDirectory.h"

#include "HttpTestClient.h"

#include <gtest/gtest.h>

namespace karnsim::test {

inline const std::filesystem::path kSampleCatalogue = KARN_SIM_SAMPLE_CATALOGUE;
inline const char* const kUser = "editor";
inline const char* const kPassword = "karn-demo";

// A form posted to the server's path with the sample user's credentials, as the client sends
// them on servlet paths.
inline HttpResult postForm(const Server& server, const std::string& path, std::vector<FormPart> form)
{
    HttpCall call;
    call.method = "POST";
    call.url = server.url() + path;
    call.form = std::move(form);
    call.basic = std::make_pair(std::string(kUser), base64(kPassword));
    return perform(call);
}

class SampleServer : public ::testing::Test {
protected:
    void SetUp() override { startServer(kSampleCatalogue, {}); }

    void startServer(const std::filesystem::path& folder, const ServerOptions& options)
    {
        std::string error;
        fServer = Server::start(folder, options, error);
        ASSERT_TRUE(fServer) << error;
    }

    std::string url(const std::string& path) const { return fServer->url() + path; }

    // A SOAP call of a service's operation with the given credentials.
    HttpResult soap(const std::string& serviceName, const std::string& operation, const std::string& user = kUser,
                    const std::string& password = kPassword, const std::string& moreParameters = {}) const
    {
        const ServiceInfo* service = findService(serviceName);
        const bool asAttributes = serviceName == "ReferenceTypeWS" || serviceName == "VersionWS";
        return post(service->path(),
                    soapRequest(service->prefix, service->nameSpace, operation, user, password, asAttributes,
                                moreParameters));
    }

    HttpResult post(const std::string& path, const std::string& body) const
    {
        HttpCall call;
        call.method = "POST";
        call.url = url(path);
        call.body = body;
        call.headers = {"Content-Type: text/xml; charset=utf-8", "SOAPAction: \"\""};
        return perform(call);
    }

    // An HTTP call with the credentials as the client sends them on that path.
    HttpResult http(const std::string& method, const std::string& path, std::vector<FormPart> form = {},
                    std::optional<std::string> body = std::nullopt) const
    {
        HttpCall call;
        call.method = method;
        call.url = url(path);
        call.form = std::move(form);
        call.body = std::move(body);
        if (method == "POST" && call.form.empty() && !call.body) {
            call.body = std::string();  // an empty body with its length, as a client sends it
        }
        const bool plain = path.rfind("/restapi", 0) == 0;
        call.basic = std::make_pair(std::string(kUser), plain ? std::string(kPassword) : base64(kPassword));
        return perform(call);
    }

    std::unique_ptr<Server> fServer;
};

}  // namespace karnsim::test
