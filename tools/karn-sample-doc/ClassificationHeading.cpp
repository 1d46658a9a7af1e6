/*
 * Builds a one-page document whose single text frame shows a classification's name through a tag
 * and is bound to that same object. The classification is looked up before the page is made, so a
 * catalogue without it leaves the document untouched. Frame, binding and data level then follow in
 * that order, and the first failure ends the build.
 */
#include "tools/karn-sample-doc/ClassificationHeading.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleTags.h"
#include "tools/karn-sim/CatalogueModel.h"

namespace karnsample {

namespace {

constexpr const char* kClassification = "CL-FOOT";
constexpr double kHeadingHeight = 28;

}  // namespace

UIDRef buildClassificationHeading(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                                  docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* classification = requireObject(catalogue, kClassification, error);
    if (classification == nullptr) return UIDRef();
    const UIDRef built = buildPublicationPages(document, 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    // The rectangle takes edges rather than sizes, so the column width and heading height are
    // added to the left and top margins.
    const PMRect box(kPublicationMargin, kPublicationTopMargin, kPublicationMargin + kPublicationColumnWidth,
                     kPublicationTopMargin + kHeadingHeight);
    const UIDRef frame = text.TextFrame(0, box, typedTag(classification->id, classification->type, "A-Name", false),
                                        1, PMRect(), kTextLayer);
    if (frame.GetDataBase() == nullptr) {
        error = "the heading frame: " + text.GetLastError();
        return UIDRef();
    }
    // Tag and binding take id and type from the same catalogue object, so the name shown and the
    // object bound agree.
    dtpKARNPageItemDataHolder binding;
    binding.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(classification->id),
                                      dtpKARNStringUtils::fromUTF8(classification->type));
    binding.frameType = dtpKARNPageItemDataHolder::MODULE_LOCATION;
    binding.fitHeightToContent = true;
    if (!setPageItemData(UIDList(frame), binding, error)) return UIDRef();
    // A failure here still yields the null reference, although the page and its bound frame exist
    // by then.
    return setDataLevel(built, dtpKARNDocDataHolder::PRODUCT_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
