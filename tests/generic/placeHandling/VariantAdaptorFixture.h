#pragma once

#include <algorithm>

// A destination on the layers "Text" and "Prices" and a planned page with market variants:
// EUR (the default of English, with the price variants RRP and Trade and the mount layers
// "Text" and "Prices"), GBP (English) and DE (the default of German). karn-sim serves the
// sample catalogue with the context German and a version per variant that maps no layers, so
// the variants' layers come from their display names.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/generic/placeHandling/PlanVariant.h"
#include "tests/indesign/logicCode/SampleServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varianttest {

inline std::wstring defaultText() {
    return dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNDefaultVariantKey");
}

// The context German and one version without layer mappings per variant; V-MAPPED maps its
// layers itself.
// The sample may define some of them already; those are used as they are.
inline void addVariantVersions(karnsim::Catalogue& catalogue) {
    const bool hasGerman = std::any_of(catalogue.contexts.begin(), catalogue.contexts.end(),
                                       [](const karnsim::Context& context) { return context.id == "DE"; });
    if (!hasGerman) catalogue.contexts.push_back(karnsim::Context{"DE", "German", "OK", "de_DE"});
    for (const auto& [id, context] : std::vector<std::pair<std::string, std::string>>{
             {"V-EUR", "EN"}, {"V-GBP", "EN"}, {"V-DE", "DE"}, {"V-EUR-RRP", "EN"}, {"V-EUR-TRADE", "EN"}}) {
        const std::string& wanted = id;
        const bool known = std::any_of(catalogue.versions.begin(), catalogue.versions.end(),
                                       [&](const karnsim::Version& version) { return version.id == wanted; });
        if (known) continue;
        karnsim::Version version;
        version.id = id;
        version.name = id;
        version.contextID = context;
        catalogue.versions.push_back(version);
    }
    karnsim::Version mapped;
    mapped.id = "V-MAPPED";
    mapped.name = "Mapped";
    mapped.contextID = "EN";
    mapped.mappings.push_back(karnsim::LayerMapping{"Text", "Text", "V-MAPPED", "EN", "Main"});
    catalogue.versions.push_back(mapped);
}

class VariantAdaptorFixture : public placetest::PlaceHandlerFixture {
protected:
    VariantAdaptorFixture() : server(&addVariantVersions) {
        builder.Layer("Text").Layer("Prices");
        plan.object = dtpKARNObjectRef(L"PG-V", L"Planned Page");
        plan.context = dtpContextID(L"EN");
        plan.workspace = dtpWorkspaceID(L"Main");
        plan.name = L"1 Variants";
        plan.pagePlan.useMarkets = true;
        plan.pagePlan.variants = {
            variant(L"V-EUR", L"EUR", L"EN", true,
                    {variant(L"V-EUR-RRP", L"RRP", L"EN", false), variant(L"V-EUR-TRADE", L"Trade", L"EN", false)},
                    {L"Text", L"Prices"}),
            variant(L"V-GBP", L"GBP", L"EN", false), variant(L"V-DE", L"DE", L"DE", true)};
    }
    ~VariantAdaptorFixture() override { dtpPlaceHandler::fPlaceAdaptor = nullptr; }

    // "EUR (<default> - English)".
    static std::wstring eurName() { return L"EUR (" + defaultText() + L" - English)"; }

    // A request for the versions.
    static dtpPlaceData requestFor(const std::vector<std::wstring>& versions) {
        dtpPlaceData request;
        request.versionObjectIDs = versions;
        return request;
    }

    // The document layer of each template layer, in template-layer order.
    static std::vector<std::pair<std::wstring, std::wstring>> mappingsOf(const dtpVersionDetail& version) {
        std::vector<std::pair<std::wstring, std::wstring>> mappings;
        for (const auto& [templateLayer, mapping] : version.layerMappings)
            mappings.emplace_back(templateLayer, mapping.documentLayer);
        return mappings;
    }


    logictest::SampleServer server;
    dtpObjectDetail plan;
};

}  // namespace varianttest
