/*
 * Builds a one-product template page with two stacked text frames: a price frame bound to the
 * product and a fixed note below it. The product is looked up before any page is built, so a
 * catalogue without it fails early. The pages come next, since the frames are placed on their
 * layers, and the data level is written last, when both frames exist. Failures return the null
 * reference, with the frame's name put before the reason where a frame failed.
 */
#include "tools/karn-sample-doc/PriceTemplate.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr const char* kProduct = "P-1001";
constexpr double kWidth = 80;
constexpr double kPriceHeight = 20;
constexpr double kNoteHeight = 20;
constexpr double kGap = 2;

}  // namespace

UIDRef buildPriceTemplate(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                          docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* product = requireObject(catalogue, kProduct, error);
    if (product == nullptr) return UIDRef();
    const UIDRef built = buildPublicationPages(document, 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();

    // The object reference uses the same id and type as the typed tag below, so frame and tag name
    // the same product.
    dtpKARNPageItemDataHolder price;
    price.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(product->id),
                                    dtpKARNStringUtils::fromUTF8(product->type));
    price.frameType = dtpKARNPageItemDataHolder::TEXT_LOCATION;
    price.fitHeightToContent = true;
    const double left = kPublicationMargin;
    const double top = kPublicationTopMargin;
    if (boundTextFrame(text, 0, PMRect(left, top, left + kWidth, top + kPriceHeight),
                       typedTag(product->id, product->type, "A-Price", true), kPricesLayer, price, error)
            .GetDataBase() == nullptr) {
        error = "the price frame: " + error;
        return UIDRef();
    }
    // Gets no object reference, unlike the price: its text is the same for every product and
    // contains no tag.
    dtpKARNPageItemDataHolder note;
    note.frameType = dtpKARNPageItemDataHolder::TEXT_LOCATION;
    // With top at t the price frame ends at t + 20 and the note runs from t + 22 to t + 42.
    const double noteTop = top + kPriceHeight + kGap;
    if (boundTextFrame(text, 0, PMRect(left, noteTop, left + kWidth, noteTop + kNoteHeight), "incl. VAT",
                       kPricesLayer, note, error)
            .GetDataBase() == nullptr) {
        error = "the price note: " + error;
        return UIDRef();
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PRICE_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
