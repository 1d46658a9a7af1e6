#pragma once

// Import providers: the host's readers of files into a document. Those that are services of
// the session (the import service, 0x7301, the same number as the interface) are found through
// its service registry in registration order; the picture providers (host/ui/ImportProviders.h)
// are, and add a preview of what they read (IImportPreview, host/ui).

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"
#include "host/db/UIDRef.h"

#include <cstdint>

class Database;
class IPMStream;

inline constexpr PMIID IID_IIMPORTPROVIDER{0x7301};
inline constexpr ServiceID kImportProviderService{0x7301};

class IImportProvider : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IIMPORTPROVIDER;

    enum ImportAbility : int32_t { kCannotImport = 0, kPartialImport = 1, kFullImport = 2 };

    // How much of the stream, from where it stands, the provider can import. It reads what it
    // needs to tell; where the stream is left is the provider's to say.
    virtual int32_t CanImportThisStream(IPMStream* stream) = 0;
    // Processes the import command: what the stream holds, made in the database; what was made
    // in result. The user-interface flags are not used.
    virtual ErrorCode ImportThis(Database* db, IPMStream* stream, int32_t uiFlags, UIDRef* result) = 0;
};
