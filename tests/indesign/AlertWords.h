#pragma once

// What no alert a user reads may say, for the tables that fail the server's calls.

#include <cctype>
#include <string>

namespace uitest {

// The words of the transport and of the program that no alert may hold: a failed call is told in
// the system's words (the log keeps the transport's text), and nothing the user reads names the
// program's own functions, keys or comparisons. Empty when the message holds none, else the first
// one found.
inline std::string transportOrDeveloperText(const std::string& message) {
    for (const char* words : {"SOAP FAULT", "SOAP-ENV", "End of file", "HTTP 500 Internal Server Error",
                              "Internal Server Error", "getConfigValue", "loadCache", "performSoapCall",
                              "executeRestAPIGet", "::", " != ", "bad document?", "Enter open db doc",
                              "Done open db doc", "Enter place object", "Done place object", "DB Comms result",
                              "Couldn't find standard icon", "bad parameter",
                              "save blocked", "Process Command failed", "problem finding mounted plan",
                              // The client's names of calls whose server operations have others.
                              "getObjectDetail", "writeObject", "getPagePlanState", "tableMounted",
                              "getTableTypeList", "isTransformValid", "getAttributeList", "getAttributeGroupDetail",
                              "getReferenceAttributes"})
        if (message.find(words) != std::string::npos) return words;
    // A localisation key, or a name out of the code (dtpSomething, inKARNSomething).
    if (message.find("0xa7") != std::string::npos) return "0xa7";
    for (const std::string prefix : {"dtp", "inKARN"})
        for (std::size_t at = message.find(prefix); at != std::string::npos; at = message.find(prefix, at + 1)) {
            const std::size_t next = at + prefix.size();
            if (next < message.size() && std::isupper(static_cast<unsigned char>(message[next])))
                return message.substr(at, message.find_first_of(" :\n", at) - at);
        }
    return std::string();
}

}  // namespace uitest
