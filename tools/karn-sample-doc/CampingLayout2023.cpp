/*
 * Lays the products of one section's pagination list out over facing pages, filling columns from
 * left to right and page by page. The pages come first, then one block per product in list order,
 * and the document record last, once every product is placed. A failing step ends the build with
 * the null reference and the reason in `error`.
 */
#include "tools/karn-sample-doc/CampingLayout2023.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PlacedProductBlock.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <vector>

namespace karnsample {

namespace {

constexpr const char* kSection = "SEC-CAMP";
constexpr const char* kPriceLayer = "Prices EUR";
const std::vector<std::string> kLayers = {kTextLayer, kImagesLayer, kPriceLayer};

}  // namespace

UIDRef buildCampingLayout2023(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                              docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* section = requireObject(catalogue, kSection, error);
    if (section == nullptr) return UIDRef();
    // Rounds up so that a part-filled page counts: ten products in three columns give (10 + 3 - 1)
    // / 3 = 4 pages.
    const int32_t pages = (static_cast<int32_t>(section->autoPage.size()) + kPublicationColumns - 1) / kPublicationColumns;
    const UIDRef built = buildPublicationPages(document, pages, true, kLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    int32_t placed = 0;
    for (const karnsim::ObjectRef& ref : section->autoPage) {
        const karnsim::CatalogueObject* product = requireObject(catalogue, ref.id, error);
        // Both parts count from zero: the eighth product (placed = 7) goes to page 7 / 3 = 2,
        // column 7 % 3 = 1.
        const ProductSlot slot{placed / kPublicationColumns, placed % kPublicationColumns};
        ProductBlock block;
        if (product == nullptr || !placedProductBlock(*product, slot, kPriceLayer, 0, text, block, error)) {
            error = "the frames of " + ref.id + ": " + error;
            return UIDRef();
        }
        ++placed;
    }
    const bool recorded = setDocumentRecord(built, dtpKARNObjectRef(L"DOC-CAMP-2023", L"DTPDocument"),
                                            dtpKARNObjectRef(L"PUB-2023", L"Publication"), L"V-BASE", error);
    return recorded ? built : UIDRef();
}

}  // namespace karnsample
