#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "host/db/UIDRef.h"
#include "host/text/XMLReference.h"

UIDRef inKARNPageItemBaseTextHelper::getFrameUIDRef() const {
    return UIDRef::gNull;
}

UIDRef inKARNPageItemBaseTextHelper::getTableModelUIDRef() const {
    return UIDRef::gNull;
}

XMLReference inKARNPageItemBaseTextHelper::getFrameXMLReference() const {
    return kInvalidXMLReference;
}
