#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// One entry of a document's history: the platform the document was saved on and a note.
struct DocumentLogEntry {
    int32_t platform = 0;
    PMString text;
};

// The document's history, oldest entry first.
class IDocumentLog : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDOCUMENTLOG;
    // The platform code of this host.
    static constexpr int32_t kThisPlatform = 0;

    virtual int32_t GetEntryCount() const = 0;
    // False when there is no entry at the index.
    virtual bool GetEntry(int32_t index, DocumentLogEntry* entry) const = 0;
    virtual void AppendEntry(const DocumentLogEntry& entry) = 0;
};
