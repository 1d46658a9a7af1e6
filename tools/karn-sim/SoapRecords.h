#pragma once

// Catalogue records turned into the generated reply records of the object-retrieval service.
// Every record is allocated in the given context and freed with it. Only the service sources
// include this header: it brings the generated server-side declarations.

#include "tools/karn-sim/CatalogueModel.h"

#include "karnsrvH.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace karnsim {

// ---- values owned by the context ----

std::string* newText(struct soap* soap, const std::string& value);
int* newInt(struct soap* soap, int value);
bool* newBool(struct soap* soap, bool value);
double* newDouble(struct soap* soap, double value);

inline std::string* newText(struct soap* soap, const std::optional<std::string>& value)
{
    return value ? newText(soap, *value) : nullptr;
}
inline int* newInt(struct soap* soap, const std::optional<int>& value)
{
    return value ? newInt(soap, *value) : nullptr;
}
inline bool* newBool(struct soap* soap, const std::optional<bool>& value)
{
    return value ? newBool(soap, *value) : nullptr;
}
inline double* newDouble(struct soap* soap, const std::optional<double>& value)
{
    return value ? newDouble(soap, *value) : nullptr;
}

// The text behind an optional request field; empty when absent.
inline std::string textOr(const std::string* value) { return value != nullptr ? *value : std::string(); }

// ---- assets ----

// How asset content travels, chosen by the selector's asset form: 3 and 5 ask for the bytes,
// 4 for the place below the client's asset location (the relative path); any other form, and
// places that have no selector, get the asset's description alone.
enum class AssetContent { None, Inline, AtAssetLocation };

AssetContent assetContentForForm(int assetForm);

// The assets a client says it holds already: (object id, version) pairs.
using HeldAssets = std::set<std::pair<std::string, std::string>>;

// The held assets of a request's asset list.
HeldAssets heldAssets(const karnsrv::obj__AssetDetailArray* assets);

struct AssetDelivery {
    AssetContent content = AssetContent::None;
    long long inlineLimit = 0;  // larger content is marked needsDownload instead of sent
    // An asset whose object and version the client holds comes without content. Not owned.
    const HeldAssets* held = nullptr;
};

// The asset record of a link. Inline content goes out in base64 chunks of at most 48 KiB;
// content beyond the limit, and content that has no relative path when the client reads the
// asset location, is marked for download with its size.
karnsrv::obj__AssetDetail* assetRecord(struct soap* soap, const Catalogue& catalogue, const AssetLink& link,
                                       const AssetDelivery& delivery);

// ---- object references, values, tables, plans, layout answers ----

karnsrv::obj__ObjectRef* objectRefRecord(struct soap* soap, const ObjectRef& ref);

// One attribute value as stored; `transformation`, when given, replaces the stored one (the
// selector asked for the value in that transformation). `priceNumbers`, when not empty, keeps
// only the terms of those numbers.
karnsrv::obj__AttributeValue* attributeValueRecord(struct soap* soap, const Catalogue& catalogue,
                                                   const AttributeValue& value, const AssetDelivery& delivery,
                                                   const std::string* transformation = nullptr,
                                                   const std::vector<int>& priceNumbers = {});

karnsrv::obj__ComplexTable* tableRecord(struct soap* soap, const Catalogue& catalogue, const Table& table,
                                        const AssetDelivery& delivery);

karnsrv::obj__PagePlan* pagePlanRecord(struct soap* soap, const PagePlan& plan);

karnsrv::obj__MountResponse* mountResponseRecord(struct soap* soap, const Catalogue& catalogue,
                                                 const MountSettings& settings, const HeldAssets& held = {});

karnsrv::obj__PagePlanState* planStateRecord(struct soap* soap, const PlanState& state);

}  // namespace karnsim
