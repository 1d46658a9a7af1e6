/*
 * Extends the page of product modules with a band of two frames below the lowest module, each
 * bound to the same product but to a different version. The module page is built first, because it
 * supplies the document and layers the band needs. Each Band entry then goes through bandFrame,
 * which adds the settings the two have in common. The data level is written last, once the band is
 * complete.
 */
#include "tools/karn-sample-doc/ProductAligned.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/ProductModules.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleTags.h"

namespace karnsample {

namespace {

constexpr const char* kProduct = "P-1001";
// Has to match the type the catalogue gives the product, since the band's bindings and tags take
// it from here and not from the catalogue object.
constexpr const char* kProductType = "Product";
// The band runs from 186 to 206, as the modules end at 180; moving that bottom edge moves the band
// along.
constexpr double kBandTop = kProductModulesBottom + 6;
constexpr double kBandHeight = 20;
constexpr double kArticleWidth = 80;
constexpr double kColumnLeft = kPublicationMargin;
constexpr double kColumnRight = kPublicationMargin + kPublicationColumnWidth;

struct Band {
    const char* what;
    PMRect box;
    const char* layer;
    std::string text;
    const wchar_t* version;
};

bool bandFrame(const Band& band, docfixture::TextBuilder& text, std::string& error)
{
    dtpKARNPageItemDataHolder binding;
    binding.object =
        dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(kProduct), dtpKARNStringUtils::fromUTF8(kProductType));
    binding.frameType = dtpKARNPageItemDataHolder::TEXT_LOCATION;
    binding.alignMountBottom = true;
    // One version per frame: an entry that should serve two versions would need a wider field in
    // Band.
    binding.versionSet = {band.version};
    return boundTextFrame(text, 0, band.box, band.text, band.layer, binding, error).GetDataBase() != nullptr;
}

}  // namespace

UIDRef buildProductAligned(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                           docfixture::TextBuilder& text, std::string& error)
{
    // The bare module page is used because buildProductModules would add the price location and
    // the slug and set the data level before the band exists.
    const UIDRef built = buildProductModulePage(catalogue, document, text, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    const Band bands[] = {
        {"article band", PMRect(kColumnLeft, kBandTop, kColumnLeft + kArticleWidth, kBandTop + kBandHeight),
         kTextLayer, "Order " + typedTag(kProduct, kProductType, "A-ArticleNo", false), L"V-BASE"},
        {"price band", PMRect(kColumnLeft + kArticleWidth + 6, kBandTop, kColumnRight, kBandTop + kBandHeight),
         kPricesLayer, typedTag(kProduct, kProductType, "A-Price", true), L"V-UK"},
    };
    for (const Band& band : bands) {
        if (!bandFrame(band, text, error)) {
            error = std::string("the ") + band.what + ": " + error;
            return UIDRef();
        }
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
