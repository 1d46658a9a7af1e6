/*
 * Builds the small one-frame product templates. Both public builders pass a fixed product ID and
 * data level to buildTemplate, which looks up the product, makes the page, types the product's
 * tags into a frame filling the margins and records the level on the document.
 */
#include "tools/karn-sample-doc/ProductTemplates.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr double kPageWidth = 320;
constexpr double kPageHeight = 240;
constexpr double kMargin = 24;

UIDRef buildTemplate(const karnsim::Catalogue& catalogue, const char* productID,
                     dtpKARNDocDataHolder::DataChoice level, docfixture::DocumentBuilder& document,
                     docfixture::TextBuilder& text, std::string& error)
{
    // The lookup comes before any document is made, so an unknown product ends the build early;
    // the ID and type read from it go into the tags.
    const karnsim::CatalogueObject* product = requireObject(catalogue, productID, error);
    if (product == nullptr) return UIDRef();
    const UIDRef built = document.PageSize(kPageWidth, kPageHeight).Pages(1).Margins(kMargin, kMargin, kMargin, kMargin).Build();
    if (built.GetDataBase() == nullptr) {
        error = "document: " + document.GetLastError();
        return UIDRef();
    }
    const std::string story = typedSummary(product->id, product->type);
    // With a margin of 24 the frame runs from 24 to 296 across and from 24 to 216 down, which is
    // 272 by 192 pt.
    const PMRect frame(kMargin, kMargin, kPageWidth - kMargin, kPageHeight - kMargin);
    if (text.TextFrame(0, frame, story).GetDataBase() == nullptr) {
        error = std::string("frame of ") + productID + ": " + text.GetLastError();
        return UIDRef();
    }
    // The level is what tells the two templates' documents apart besides their product, so a
    // document whose level cannot be set counts as not built.
    return setDataLevel(built, level, error) ? built : UIDRef();
}

}  // namespace

UIDRef buildDefaultTemplate(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                            docfixture::TextBuilder& text, std::string& error)
{
    return buildTemplate(catalogue, "P-1002", dtpKARNDocDataHolder::PAGE_DATA, document, text, error);
}

UIDRef buildFootwearMount(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                          docfixture::TextBuilder& text, std::string& error)
{
    return buildTemplate(catalogue, "P-1001", dtpKARNDocDataHolder::PRODUCT_TEMPLATE, document, text, error);
}

}  // namespace karnsample
