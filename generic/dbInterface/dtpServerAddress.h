#pragma once

// Whether a server address can carry a call. The SOAP runtime takes an endpoint without a host
// as "talk over standard input and output": the request, credentials and all, would go to the
// host's standard output and the answer be waited for on its standard input. So every call
// (SOAP or plain HTTP) is refused before anything is sent unless its address is an http or
// https address with a host; an address without a scheme takes the service's "http://".

#include <string>

struct dtpServerAddress {
    dtpServerAddress() = delete;

    enum class Verdict { Usable, Missing, Unusable };

    // Missing: empty or only blanks. Unusable: a scheme other than "http://" or "https://"
    // (an address beginning "http" is taken as giving one), no host, or a blank or control
    // character anywhere in it.
    static Verdict judge(const std::string& address);

    // The refusal in words, under its key; empty for a usable address.
    static std::wstring refusal(Verdict verdict);
};
