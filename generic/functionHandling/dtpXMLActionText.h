#pragma once

// The text of an XML action as it arrives from a script: whether it is within the size an
// action may have, and whether libxml2 reads it as one well-formed document, without a DTD,
// entities from outside or the network.

#include <cstddef>
#include <string>

class dtpXMLActionText {
public:
    dtpXMLActionText() = delete;

    // The largest text an action may have, in UTF-8: far beyond any request a script builds,
    // below the reader's own limit of ten million bytes for one value, and read in well under
    // a second.
    static constexpr std::size_t kMaxBytes = std::size_t{8} << 20;

    // Why the text is larger than an action may be, in characters or, counted without a copy,
    // in the bytes of its UTF-8; empty when it is within the limit.
    static std::string oversizeReason(const std::wstring& text);

    // The reader's reason, with its line and column, when the text is not well-formed XML;
    // the size when it is larger than kMaxBytes; empty when it reads.
    static std::string malformedReason(const std::wstring& text);
};
