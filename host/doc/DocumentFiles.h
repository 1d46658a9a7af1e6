#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IDocumentUtils.h"

// Saving and closing (on the session's utilities object).
class DocFileHandlerImpl : public HostImpl<IDocFileHandler> {
public:
    using HostImpl<IDocFileHandler>::HostImpl;
    bool CanSave(const UIDRef& document) const override;
    ErrorCode Save(const UIDRef& document, int32_t uiFlags) const override;
    ErrorCode SaveAs(const UIDRef& document, const IDFile& file, int32_t uiFlags) const override;
    ErrorCode SaveACopy(const UIDRef& document, const IDFile& file) const override;
    ErrorCode Close(const UIDRef& document, CloseCmdMode mode, int32_t uiFlags) const override;
};

class DocumentUtilsImpl : public HostImpl<IDocumentUtils> {
public:
    using HostImpl<IDocumentUtils>::HostImpl;
    IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const override;
};
