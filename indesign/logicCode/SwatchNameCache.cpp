/*
 * Resolves colour names to swatch UIDs, asking the host once per name and answering repeats from a
 * map. Each lookup first checks that the map belongs to the database asked about, then handles the
 * empty name, then the map, and last the host.
 */
#include "indesign/logicCode/SwatchNameCache.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/db/Database.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/QueryUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "generic/dtpProcessSingleton.h"

namespace {

UID defaultSwatch(const ISwatchUtils* swatches, const Database* database) {
    return swatches ? swatches->GetDefaultSwatchUID(database) : kInvalidUID;
}

}  // namespace

SwatchNameCache& SwatchNameCache::it() {
    return dtpProcessSingleton<SwatchNameCache>::get();
}

UID SwatchNameCache::getSwatchUID(const Database* database, const std::wstring& name) {
    const std::uint64_t serial = database != nullptr ? database->GetSerial() : 0;
    // The address alone is not enough, since a new database can be allocated where a closed one
    // was; this must run before the find below, or another document's UID could be returned.
    if (database != fDatabase || serial != fSerial) {
        fSwatches.clear();
        fDatabase = database;
        fSerial = serial;
    }
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    if (!swatches) dtpAssert::method(__FILE__, __LINE__, __func__, "swatchUtils");
    if (name.empty()) return defaultSwatch(swatches.get(), database);
    if (const auto cached = fSwatches.find(name); cached != fSwatches.end()) return cached->second;
    UID swatch = swatches ? swatches->FindSwatch(database, inKARNStringUtils::toPMString(name)) : kInvalidUID;
    if (!swatch.IsValid()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Swatch not found %ls", name.c_str());
        swatch = defaultSwatch(swatches.get(), database);
    }
    // Storing the fallback too keeps a missing colour used by 200 cells to one report instead of
    // 200.
    fSwatches.emplace(name, swatch);
    return swatch;
}
