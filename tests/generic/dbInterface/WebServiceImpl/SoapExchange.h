#pragma once

#include <string>

#include "tests/generic/dbInterface/WebServiceImpl/SoapMemoryChannel.h"
#include "tests/generic/dbInterface/WebServiceImpl/SoapTestMessages.h"

// A binding whose context talks to a memory channel that answers with one canned reply. The
// binding, and with it every reply record, lives as long as the exchange.
template <class Binding>
struct SoapExchange {
    // The reply of `requestElement` whose response element holds `responseContent`.
    SoapExchange(const std::string& requestElement, const std::string& responseContent)
    {
        channel.setReply(SoapTestMessages::reply(requestElement, responseContent));
    }

    // A reply given whole, with its HTTP status.
    SoapExchange(const std::string& wholeReply, int httpStatus) { channel.setReply(wholeReply, httpStatus); }

    std::string requestBody() const { return SoapTestMessages::bodyContent(channel.requestBody()); }

    Binding binding;
    SoapMemoryChannel channel{binding.soap};
};
