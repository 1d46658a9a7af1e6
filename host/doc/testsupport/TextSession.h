#pragma once

#include "host/doc/testsupport/DocumentSession.h"

namespace docfixture {

// A document session with the text model and composition registered as well.
class TextSession : public DocumentSession {
public:
    explicit TextSession(bool serverMode = false);
};

}  // namespace docfixture
