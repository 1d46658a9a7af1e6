#include "generic/dbInterface/dtpServerAddress.h"

#include "generic/dtpKARNStringSupport.h"

#include <algorithm>
#include <string_view>

dtpServerAddress::Verdict dtpServerAddress::judge(const std::string& address) {
    const auto blank = [](unsigned char c) { return c <= 0x20 || c == 0x7F; };
    if (std::all_of(address.begin(), address.end(), blank)) return Verdict::Missing;
    if (std::any_of(address.begin(), address.end(), blank)) return Verdict::Unusable;
    std::string_view rest(address);
    if (rest.starts_with("https://")) {
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    } else if (rest.starts_with("http")) {
        // The endpoint is built as if it gave its scheme ("http:/x", "httpx:80"): it gives none
        // that can be used.
        return Verdict::Unusable;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user's part before the host ("user@host") is none of the host.
    const std::size_t at = authority.rfind('@');
    std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.starts_with("[")) {
        const std::size_t close = host.find(']');
        host = close == std::string_view::npos ? std::string_view() : host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    return host.empty() ? Verdict::Unusable : Verdict::Usable;
}

std::wstring dtpServerAddress::refusal(Verdict verdict) {
    switch (verdict) {
        case Verdict::Missing: return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNNoServerAddressKey");
        case Verdict::Unusable: return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNServerAddressUnusableKey");
        case Verdict::Usable: break;
    }
    return std::wstring();
}
