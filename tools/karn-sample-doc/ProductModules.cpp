#include "tools/karn-sample-doc/ProductModules.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleParagraphStyles.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr const char* kProduct = "P-1001";

// The frames in the first column of the type area, from its top-left corner.
constexpr double kLeft = kPublicationMargin;
constexpr double kRight = kPublicationMargin + kPublicationColumnWidth;
constexpr double kTop = kPublicationTopMargin;
constexpr double kGap = 6;
constexpr double kLineHeight = 20;
constexpr double kImageWidth = 80;
constexpr double kImageHeight = 80;
constexpr double kBesideImage = kLeft + kImageWidth + kGap;

struct Module {
    const char* what;
    PMRect box;
    const char* layer;
    // The attribute the frame shows: a typed tag in a text frame; for an image frame the asset
    // reference type whose assets it shows.
    const char* attribute;
    bool euro;
    bool image;
    dtpKARNPageItemDataHolder::FrameType frameType;
    bool keepWithNext;
    int canSplit;
    // The slug keeps its height: it names the variant in one line.
    bool fixedHeight = false;
    // An attribute the frame shows in a paragraph of its own before the frame's attribute.
    const char* leadingAttribute = nullptr;
};

const Module kModules[] = {
    {"heading", PMRect(kLeft, kTop, kRight, kTop + kLineHeight), kTextLayer, "A-Name", false, false,
     dtpKARNPageItemDataHolder::MODULE_LOCATION, true, 0},
    {"image", PMRect(kLeft, kTop + kLineHeight + kGap, kLeft + kImageWidth, kTop + kLineHeight + kGap + kImageHeight),
     kTextLayer, "MainImage", false, true, dtpKARNPageItemDataHolder::IMAGE_LOCATION, false, 0},
    {"article number", PMRect(kBesideImage, kTop + kLineHeight + kGap, kRight, kTop + 2 * kLineHeight + kGap),
     kTextLayer, "A-ArticleNo", false, false, dtpKARNPageItemDataHolder::TEXT_LOCATION, false, 0},
    {"price", PMRect(kBesideImage, kTop + 2 * (kLineHeight + kGap), kRight, kTop + 3 * kLineHeight + 2 * kGap),
     kPricesLayer, "A-Price", true, false, dtpKARNPageItemDataHolder::TEXT_LOCATION, false, 0},
    {"description",
     PMRect(kLeft, kTop + kLineHeight + 2 * kGap + kImageHeight, kRight,
            kTop + 2 * kLineHeight + 2 * kGap + kImageHeight),
     kTextLayer, "A-Description", false, false, dtpKARNPageItemDataHolder::TEXT_LOCATION, false, 1, false,
     "A-ShortDesc"},
};

static_assert(kTop + 2 * kLineHeight + 2 * kGap + kImageHeight == kProductModulesBottom);

// Where a plan variant's price variants lay out the price template, and the slug that names the
// variant. Both lie on "Text" beside the image, above its bottom, so that the description below
// follows the image as before and a placement without variants keeps one frame on "Prices".
constexpr double kPriceLocationTop = kTop + 3 * (kLineHeight + kGap);
constexpr double kPriceLocationHeight = 8;
constexpr double kSlugTop = kPriceLocationTop + kPriceLocationHeight + 4;

const Module kVariantModules[] = {
    {"price location", PMRect(kBesideImage, kPriceLocationTop, kRight, kPriceLocationTop + kPriceLocationHeight),
     kTextLayer, nullptr, false, true, dtpKARNPageItemDataHolder::PRICE_LOCATION, false, 0},
    {"slug", PMRect(kBesideImage, kSlugTop, kRight, kTop + kLineHeight + kGap + kImageHeight), kTextLayer,
     "varel.pseudoVariantInfo", false, false, dtpKARNPageItemDataHolder::TEXT_LOCATION, false, 0, true},
};

static_assert(kSlugTop < kTop + kLineHeight + kGap + kImageHeight);

// The style that sets the attribute's text apart, if any.
const SampleParagraphStyle* styleOf(const std::string& attribute)
{
    if (attribute == "A-Name") return &kProductNameStyle;
    if (attribute == "A-ArticleNo") return &kArticleNumberStyle;
    if (attribute == "A-Price") return &kPriceStyle;
    return nullptr;
}

// The price in euros says its currency after the value, outside the tag, so that an update
// replaces the value and keeps the currency.
constexpr const char* kEuroSuffix = " EUR";

UIDRef moduleFrame(const karnsim::CatalogueObject& product, const Module& module, docfixture::DocumentBuilder& document,
                   docfixture::TextBuilder& text, std::string& error)
{
    std::string typed;
    if (!module.image) {
        if (module.leadingAttribute != nullptr)
            typed = typedTag(product.id, product.type, module.leadingAttribute, false) + "\r";
        typed += typedTag(product.id, product.type, module.attribute, module.euro);
        if (module.euro) typed += kEuroSuffix;
    }
    const UIDRef frame = module.image ? document.Rectangle(0, module.box, module.layer)
                                      : text.TextFrame(0, module.box, typed, 1, PMRect(), module.layer);
    if (frame.GetDataBase() == nullptr) {
        error = module.image ? document.GetLastError() : text.GetLastError();
        return UIDRef();
    }
    if (const SampleParagraphStyle* look = module.image ? nullptr : styleOf(module.attribute)) {
        const UIDRef style = sampleParagraphStyle(document, *look, error);
        if (style.GetDataBase() == nullptr) return UIDRef();
        // The typed tags are ASCII: one character each.
        if (!text.ApplyParagraphStyle(text.Story(frame), 0, static_cast<TextIndex>(typed.size()), style)) {
            error = text.GetLastError();
            return UIDRef();
        }
    }
    dtpKARNPageItemDataHolder binding;
    binding.object =
        dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(product.id), dtpKARNStringUtils::fromUTF8(product.type));
    if (module.image) {
        if (module.attribute != nullptr) binding.attribID = dtpAttribID(dtpKARNStringUtils::fromUTF8(module.attribute));
    } else {
        binding.fitHeightToContent = !module.fixedHeight;
    }
    binding.frameType = module.frameType;
    binding.keepWithNext = module.keepWithNext;
    binding.setCanSplit(module.canSplit);
    if (!setPageItemData(UIDList(frame), binding, error)) return UIDRef();
    return frame;
}

}  // namespace

UIDRef buildProductModulePage(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                              docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* product = requireObject(catalogue, kProduct, error);
    if (product == nullptr) return UIDRef();
    const UIDRef built = buildPublicationPages(document, 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    for (const Module& module : kModules) {
        if (moduleFrame(*product, module, document, text, error).GetDataBase() == nullptr) {
            error = std::string("the ") + module.what + " frame: " + error;
            return UIDRef();
        }
    }
    return built;
}

UIDRef buildProductModules(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                           docfixture::TextBuilder& text, std::string& error)
{
    const UIDRef built = buildProductModulePage(catalogue, document, text, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    const karnsim::CatalogueObject* product = requireObject(catalogue, kProduct, error);
    if (product == nullptr) return UIDRef();
    for (const Module& module : kVariantModules) {
        if (moduleFrame(*product, module, document, text, error).GetDataBase() == nullptr) {
            error = std::string("the ") + module.what + " frame: " + error;
            return UIDRef();
        }
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
