#include "generic/dbInterface/dtpServerAddress.h"

#include "generic/dtpKARNStringSupport.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace {

bool blank(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}

bool startsWithInAnyCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
        return wanted == (given >= 'A' && given <= 'Z' ? given - 'A' + 'a' : given);
    });
}

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of the parsed address; empty when it has none. Percent-decoded when asked.
std::string part(CURLU* url, CURLUPart which, unsigned int flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || value == nullptr) return {};
    std::string text(value);
    curl_free(value);
    return text;
}

// The part percent-decoded into text (empty when the address has none); false when it cannot be
// decoded (the parser refuses "%00").
bool decoded(CURLU* url, CURLUPart which, std::string& text) {
    char* value = nullptr;
    const CURLUcode code = curl_url_get(url, which, &value, CURLU_URLDECODE);
    if (value != nullptr) {
        text = value;
        curl_free(value);
    }
    return code == CURLUE_OK || code == CURLUE_NO_USER || code == CURLUE_NO_PASSWORD;
}

}  // namespace

dtpServerAddress::dtpServerAddress(const std::string& address) {
    if (std::all_of(address.begin(), address.end(), [](char c) { return blank(c); })) return;
    if (blank(address.front())) {
        judged = Verdict::BlankAtStart;
        return;
    }
    if (blank(address.back())) {
        judged = Verdict::BlankAtEnd;
        return;
    }
    if (std::any_of(address.begin(), address.end(), [](char c) { return blank(c); })) {
        judged = Verdict::BlankInside;
        return;
    }
    judged = Verdict::Unusable;
    std::string text = address;
    if (!startsWithInAnyCase(text, "https://") && !startsWithInAnyCase(text, "http://")) {
        // The endpoint would be built as if it gave its scheme ("http:/x", "httpx:80"): it gives
        // none that can be used.
        if (startsWithInAnyCase(text, "http")) return;
        text = "http://" + text;
    }
    // "http:///karn" names no host, though the parser would take "karn" for one.
    const std::size_t authority = text.find("://") + 3;
    if (authority == text.size() || std::string_view("/?#").find(text[authority]) != std::string_view::npos) return;
    const std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (url == nullptr || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return;
    const std::string scheme = part(url.get(), CURLUPART_SCHEME);
    const std::string host = part(url.get(), CURLUPART_HOST);
    if ((scheme != "http" && scheme != "https") || host.empty() || host == "[]") return;
    // The services' paths follow the address: a query or a fragment would end up in front of them.
    if (!part(url.get(), CURLUPART_QUERY).empty() || !part(url.get(), CURLUPART_FRAGMENT).empty()) return;
    const std::string port = part(url.get(), CURLUPART_PORT);
    std::string path = part(url.get(), CURLUPART_PATH);
    // "http://host/" is the server "http://host": the services' paths begin with their own "/".
    while (!path.empty() && path.back() == '/') path.pop_back();
    // The SOAP runtime takes the address up to an "@" for a name and password, wherever it stands.
    for (std::size_t at = path.find('@'); at != std::string::npos; at = path.find('@', at)) path.replace(at, 1, "%40");
    // The name and password go as they decode, or not at all: one the parser cannot decode would
    // otherwise be sent empty, and a name holding ":" would be read as a name and part of the
    // password at the server's end of basic authentication.
    std::string name;
    std::string password;
    if (!decoded(url.get(), CURLUPART_USER, name) || !decoded(url.get(), CURLUPART_PASSWORD, password)) {
        judged = Verdict::CredentialsUndecodable;
        return;
    }
    if (name.find(':') != std::string::npos) {
        judged = Verdict::ColonInName;
        return;
    }
    https = scheme == "https";
    shownForm = scheme + "://" + host + (port.empty() ? "" : ":" + port) + path;
    userName = std::move(name);
    userPassword = std::move(password);
    judged = Verdict::Usable;
}

std::wstring dtpServerAddress::refusal(Verdict verdict) {
    switch (verdict) {
        case Verdict::Missing: return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNNoServerAddressKey");
        case Verdict::Unusable: return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressUnusableKey");
        case Verdict::BlankAtStart:
            return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressBlankAtStartKey");
        case Verdict::BlankAtEnd: return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressBlankAtEndKey");
        case Verdict::BlankInside:
            return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressBlankInsideKey");
        case Verdict::CredentialsUndecodable:
            return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressCredentialsUndecodableKey");
        case Verdict::ColonInName:
            return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressColonInNameKey");
        case Verdict::Usable: break;
    }
    return std::wstring();
}
