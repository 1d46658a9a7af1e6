#pragma once

// The shared layer of the host's text adapters: what works on a story through the host text
// model alone, and the fixed answers of the slots a concrete adapter does not override. It
// holds no data; it reaches its story only through the slots its subclasses implement.

#include "generic/dtpPageItemTextHelper.h"

class inKARNPageItemBaseTextHelper : public dtpPageItemTextHelper {
public:
    UIDRef getFrameUIDRef() const override;
    UIDRef getTableModelUIDRef() const override;
    XMLReference getFrameXMLReference() const override;
};
