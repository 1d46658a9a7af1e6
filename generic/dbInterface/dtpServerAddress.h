#pragma once

// The server address as every call reads it, parsed once where it is taken (the login's
// credentials hold it) by libcurl's URL API, which the transfers read it with too.
//
// Whether it can carry a call: the SOAP runtime takes an endpoint without a host as "talk over
// standard input and output": the request, credentials and all, would go to the host's standard
// output and the answer be waited for on its standard input. So every call (SOAP or plain HTTP)
// is refused before anything is sent unless its address is an http or https address with a host;
// an address without a scheme takes the service's "http://".
//
// A name and password the address carries (http://name:password@host) stay apart from the rest:
// they go only where a call sends them, never into an alert, a log line or a message, which show
// the address's shown form alone.

#include <string>

class dtpServerAddress {
public:
    // Missing: empty or only blanks. Unusable: a scheme other than "http://" or "https://" (an
    // address beginning "http", in any case, is taken as giving one), no host, a query or a
    // fragment, or anything else the URL parser refuses. A blank or control character anywhere is
    // refused naming where it stands. A name or password the address carries is refused when it
    // cannot be percent-decoded ("%00"), and a name holding ":" (which "%3A" gives) because
    // basic authentication cannot carry it.
    enum class Verdict { Usable, Missing, Unusable, BlankAtStart, BlankAtEnd, BlankInside, CredentialsUndecodable,
                         ColonInName };

    dtpServerAddress() = default;
    explicit dtpServerAddress(const std::string& address);

    Verdict verdict() const { return judged; }
    bool usable() const { return judged == Verdict::Usable; }
    bool secure() const { return https; }
    // Scheme, host, port when given and path without its trailing "/": where the calls go and
    // what is shown of the address. Empty unless usable.
    const std::string& shown() const { return shownForm; }
    // The name and password the address carries, percent-decoded; empty when it carries none.
    const std::string& user() const { return userName; }
    const std::string& password() const { return userPassword; }

    static Verdict judge(const std::string& address) { return dtpServerAddress(address).verdict(); }

    // The refusal in words, under its key; empty for a usable address.
    static std::wstring refusal(Verdict verdict);

private:
    Verdict judged = Verdict::Missing;
    bool https = false;
    std::string shownForm;
    std::string userName;
    std::string userPassword;
};
