#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ISwatch.h"

#include <vector>

class Database;

class ISwatchUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISWATCHUTILS;

    // The document's swatch of that name, compared exactly; the invalid UID when none.
    virtual UID FindSwatch(const Database* db, const PMString& name) const = 0;
    virtual PMString GetSwatchName(const UIDRef& swatch) const = 0;
    // The names of the document's swatches, in the order of its swatch list.
    virtual std::vector<PMString> GetSwatchNames(const Database* db) const = 0;
    // The swatch a new stroke or rule takes: the document's "Black"; the invalid UID when
    // the document has none.
    virtual UID GetDefaultSwatchUID(const Database* db) const = 0;
    // The document's "None", which paints nothing; the invalid UID when it has none.
    virtual UID GetNoneSwatchUID(const Database* db) const = 0;
    // Processes the new-swatch command; the new swatch in swatch.
    virtual ErrorCode CreateSwatch(const UIDRef& document, const PMString& name, const SwatchColor& color,
                                   UIDRef* swatch) const = 0;
};
