/*
 * Makes a one-page template with a single typed text frame, marks that frame as a galley frame and
 * the document as a product template. The product is looked up before any page is made, so a
 * catalogue without it leaves no half-built document.
 */
#include "tools/karn-sample-doc/GalleyTemplate.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr const char* kProduct = "P-1001";
constexpr double kFrameHeight = 80;

}  // namespace

UIDRef buildGalleyTemplate(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                           docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* product = requireObject(catalogue, kProduct, error);
    if (product == nullptr) return UIDRef();
    const UIDRef built = buildPublicationPages(document, 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    // One column wide from the left margin and 80 high, so its bottom edge lies at the top margin
    // plus 80.
    const PMRect box(kPublicationMargin, kPublicationTopMargin, kPublicationMargin + kPublicationColumnWidth,
                     kPublicationTopMargin + kFrameHeight);
    const UIDRef frame = text.TextFrame(0, box, typedSummary(product->id, product->type), 1, PMRect(), kTextLayer);
    if (frame.GetDataBase() == nullptr) {
        error = "the galley frame: " + text.GetLastError();
        return UIDRef();
    }
    // Only the type is set: unlike the galley frames of a finished document, this one names no
    // version, and no product though its text is typed for P-1001.
    dtpKARNPageItemDataHolder galley;
    galley.frameType = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
    if (!setPageItemData(UIDList(frame), galley, error)) {
        error = "the galley frame's type: " + error;
        return UIDRef();
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
