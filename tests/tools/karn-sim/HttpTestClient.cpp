/*
 * Sends one HTTP request through libcurl's easy interface and returns the transfer code, status,
 * raw header text and body together. Each call to perform makes and frees its own handle, so calls
 * share no connection or cookies; header then picks single values out of the gathered header text.
 * The SOAP builder only makes text, which a caller passes on as the body of a call.
 */
#include "HttpTestClient.h"

#include "tools/karn-sim/Base64.h"

#include <curl/curl.h>

#include <cctype>

namespace karnsim::test {

namespace {

// libcurl calls this once for each piece of a body and for each header line, so the pieces are
// appended. Returning fewer bytes than were given would make libcurl abort the transfer.
size_t collect(char* bytes, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

}  // namespace

std::string HttpResult::header(const std::string& name) const
{
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find("\r\n", start);
        if (end == std::string::npos) {
            end = headers.size();
        }
        const std::string line = headers.substr(start, end - start);
        const size_t colon = line.find(':');
        // Comparing lengths first keeps name[i] in range and skips lines without a colon, such as
        // the status line, where colon is npos. For "Location: /x" and the name "location", colon
        // is 8 and the value starts at 10.
        if (colon == name.size()) {
            bool same = true;
            for (size_t i = 0; i < colon; ++i) {
                same = same && std::tolower(static_cast<unsigned char>(line[i])) ==
                                   std::tolower(static_cast<unsigned char>(name[i]));
            }
            if (same) {
                size_t value = colon + 1;
                while (value < line.size() && line[value] == ' ') {
                    ++value;
                }
                return line.substr(value);
            }
        }
        start = end + 2;
    }
    return {};
}

HttpResult perform(const HttpCall& call)
{
    HttpResult result;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, call.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &result.headers);
    curl_slist* headers = nullptr;
    for (const std::string& header : call.headers) {
        headers = curl_slist_append(headers, header.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    std::string userPassword;
    if (call.basic) {
        userPassword = call.basic->first + ":" + call.basic->second;
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERPWD, userPassword.c_str());
    }
    curl_mime* mime = nullptr;
    if (!call.form.empty()) {
        mime = curl_mime_init(curl);
        for (const FormPart& part : call.form) {
            curl_mimepart* field = curl_mime_addpart(mime);
            curl_mime_name(field, part.name.c_str());
            curl_mime_data(field, part.value.data(), part.value.size());
            if (part.asFile) {
                curl_mime_type(field, "application/octet-stream");
            }
        }
        curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    } else if (call.body) {
        // Used only when there is no form. libcurl keeps just this pointer, so the body must live
        // until the transfer ends; the explicit size lets NUL bytes and an empty body through.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body->size()));
    }
    // This replaces only the method word; the options above decide whether a body is sent.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    if (!call.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, call.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    // A failed transfer is told by curlCode, not by an exception; status stays 0 when no response
    // came.
    result.curlCode = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}

std::string base64(const std::string& text) { return encodeBase64(text); }

// The password is passed plain and encoded here, while user and moreParameters go in as written
// and so must already be valid XML text.
std::string soapRequest(const std::string& prefix, const std::string& nameSpace, const std::string& operation,
                        const std::string& user, const std::string& password, bool credentialsAsAttributes,
                        const std::string& moreParameters)
{
    std::string credentials;
    if (credentialsAsAttributes) {
        credentials = "<userDetail password=\"" + base64(password) + "\" userName=\"" + user + "\"/>";
    } else {
        credentials = "<userDetail><password>" + base64(password) + "</password><userName>" + user +
                      "</userName></userDetail>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:" +
           prefix + "=\"" + nameSpace + "\"><SOAP-ENV:Body><" + prefix + ":" + operation + ">" + credentials +
           moreParameters + "</" + prefix + ":" + operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

}  // namespace karnsim::test
