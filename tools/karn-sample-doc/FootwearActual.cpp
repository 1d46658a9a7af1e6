/*
 * Rebuilds the state of a document after a section was mounted into the publication template. The
 * template pages are made first, then a further spread and the price layer, then the furniture of
 * the added pages, and only then the products, since their frames need those pages and that layer.
 * Each product becomes a name, a price and a body frame, with a fourth frame when it runs on, and
 * all of them get the same binding and placement record. kMounts runs parallel to the section's
 * pagination list and decides the column of each product.
 */
#include "tools/karn-sample-doc/FootwearActual.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocAccess.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/HostCommands.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PlacedStory.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/PublicationTemplate.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <vector>

namespace karnsample {

namespace {

constexpr const char* kSection = "SEC-FOOT";
constexpr const char* kPriceLayer = "Prices EUR";
constexpr const char* kMountSource = "TPL-FOOTMOUNT";
// The template's first spread holds pages 2 and 3; the run added a spread of pages 4 and 5.
constexpr int32_t kFirstPageNumber = 2;
constexpr int32_t kPages = 4;

constexpr double kColumnTop = kPublicationTopMargin;
constexpr double kColumnBottom = kA4Height - kPublicationBottomMargin;
// Measured from the column's top to the end of the body frame, which starts at kBodyTop and so is
// 300 - 64 = 236 high when the product stays in one column.
constexpr double kBlockHeight = 300;
constexpr double kNameHeight = 34;
constexpr double kPriceTop = 40;
constexpr double kPriceWidth = 80;
constexpr double kPriceHeight = 18;
constexpr double kBodyTop = 64;
// The part of the product that the run split over the page boundary, in its next column.
constexpr double kContinuedHeight = 112;
constexpr int32_t kColumnsPerPage = kPublicationColumns;

// The column a product in section order starts in, and whether it runs on into the next one.
struct Mount {
    // Dividing by the columns per page gives the page index and the remainder the column on it: 7
    // is page 2, column 1, both from zero.
    int32_t column;  // counted over the pages
    bool runsOn;
};
// The third product starts in column 2, the last of page 0, and runs on into column 3, the first
// of page 1. That is why no product starts in 3 and the fourth begins in 4.
const std::vector<Mount> kMounts = {
    {0, false}, {1, false}, {2, true}, {4, false}, {5, false},
    {6, false}, {7, false}, {8, false}, {9, false}, {10, false},
};

std::wstring wide(const std::string& text) { return dtpKARNStringUtils::fromUTF8(text); }

// Runs after the template pages are built: it adds to their spreads and takes the document's first
// master for the new one.
bool addLastSpread(docfixture::DocumentBuilder& document, std::string& error)
{
    Database* db = document.GetDataBase();
    NewSpreadCmdData spread;
    spread.document = document.GetDocument();
    spread.pagesPerSpread = 2;
    ApplyMasterCmdData master;
    master.master = UIDRef(db, DocAccess::GetMasterSpreads(db).front());
    return processCommand(
        kNewSpreadCmdBoss, UIDList(),
        [&](ICommand& command) {
            if (InterfacePtr<INewSpreadCmdData> slot(&command, IID_INEWSPREADCMDDATA); slot) slot->Set(spread);
            if (InterfacePtr<IApplyMasterCmdData> slot(&command, IID_IAPPLYMASTERCMDDATA); slot) slot->Set(master);
        },
        error);
}

// Must run before the products are mounted, because their price frames name this layer.
bool addPriceLayer(docfixture::DocumentBuilder& document, std::string& error)
{
    NewLayerCmdData layer;
    layer.layerList = document.GetDocument();
    layer.name = PMString(kPriceLayer, false);
    return processCommand(
        kNewLayerCmdBoss, UIDList(),
        [&layer](ICommand& command) {
            if (InterfacePtr<INewLayerCmdData> slot(&command, IID_INEWLAYERCMDDATA); slot) slot->Set(layer);
        },
        error);
}

// `top` and `bottom` are positions on the page, while `width` is a distance from the column's left
// edge. `column` counts over all pages and is split here into page and column.
UIDRef placedFrame(docfixture::TextBuilder& text, int32_t column, double top, double bottom, double width,
                   const PlacedStory& story, const char* layer, std::string& error)
{
    const double left = publicationColumnLeft(column % kColumnsPerPage);
    return story.frame(text, column / kColumnsPerPage, PMRect(left, top, left + width, bottom), layer, error);
}

bool mountProduct(const karnsim::CatalogueObject& product, int64_t nth, const Mount& mount,
                  docfixture::TextBuilder& text, std::string& error)
{
    const PlacedStory names = placedNameAndArticle(product);
    const PlacedStory price = placedValue(product, "A-Price", true);
    const PlacedStory body = placedValue(product, "A-ShortDesc", false);

    const double width = kPublicationColumnWidth;
    // A product that runs on uses its column down to the bottom margin; the others end at the
    // block height.
    const double bottom = mount.runsOn ? kColumnBottom : kColumnTop + kBlockHeight;
    // The order matters: the body must stay at index 2, where the threading below picks it up.
    std::vector<UIDRef> frames = {
        placedFrame(text, mount.column, kColumnTop, kColumnTop + kNameHeight, width, names, kTextLayer, error),
        placedFrame(text, mount.column, kColumnTop + kPriceTop, kColumnTop + kPriceTop + kPriceHeight, kPriceWidth,
                    price, kPriceLayer, error),
        placedFrame(text, mount.column, kColumnTop + kBodyTop, bottom, width, body, kTextLayer, error),
    };
    if (mount.runsOn) {
        const double left = publicationColumnLeft((mount.column + 1) % kColumnsPerPage);
        // Created empty because it shows the rest of the body's story once threaded. For a product
        // starting in column 2 it lands on page 3 / 3 = 1, column 3 % 3 = 0.
        frames.push_back(text.TextFrame((mount.column + 1) / kColumnsPerPage,
                                        PMRect(left, kColumnTop, left + width, kColumnTop + kContinuedHeight), "", 1,
                                        PMRect(), kTextLayer));
        if (frames.back().GetDataBase() != nullptr && !text.Thread({frames[2], frames.back()})) {
            error = text.GetLastError();
            return false;
        }
    }
    UIDList items(text.Story(frames.front()).GetDataBase());
    // One missing frame rejects the whole product, before any binding is written.
    for (const UIDRef& frame : frames) {
        if (frame.GetDataBase() == nullptr) return false;
        items.Append(frame.GetUID());
    }

    const dtpKARNObjectRef object(wide(product.id), wide(product.type));
    // Binding and record name the same object and go to every frame in `items`, the continuation
    // frame included.
    dtpKARNPageItemDataHolder binding;
    binding.object = object;
    binding.versionSet = {L"V-BASE"};
    dtpKARNPlaceDataHolder record;
    record.object = object;
    // The corner where the product starts, so a continuation frame on the next page also records
    // the first column's position.
    record.x = publicationColumnLeft(mount.column % kColumnsPerPage);
    record.y = kColumnTop;
    record.templateName = wide(kMountSource);
    record.sectionID = wide(kSection);
    // Position in the section's list, counted from zero.
    record.sectionIndex = nth;
    record.mountObject = object;
    return setPageItemData(items, binding, error) && setPlaceData(items, record, error);
}

}  // namespace

UIDRef buildFootwearActual(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                           docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* section = catalogue.findObject(kSection);
    // The sizes must match because the loop below indexes both lists with the same number; a
    // change to the section's list needs a matching change to kMounts.
    if (section == nullptr || section->autoPage.size() != kMounts.size()) {
        error = std::string(kSection) + " does not list the ten products of the layout";
        return UIDRef();
    }
    const UIDRef built = buildPublicationTemplatePages(catalogue, document, text, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    if (!addLastSpread(document, error) || !addPriceLayer(document, error)) return UIDRef();
    // Covers just the added spread: indices 2 and 3 become page numbers 4 and 5, so the
    // even-number argument is true and then false.
    for (int32_t page = 2; page < kPages; ++page) {
        const int32_t number = kFirstPageNumber + page;
        if (!addPageFurniture(text, page, number % 2 == 0, number, error)) return UIDRef();
    }
    for (size_t nth = 0; nth < kMounts.size(); ++nth) {
        const karnsim::CatalogueObject* product = catalogue.findObject(section->autoPage[nth].id);
        if (product == nullptr || !mountProduct(*product, static_cast<int64_t>(nth), kMounts[nth], text, error)) {
            error = "the frames of " + section->autoPage[nth].id + ": " + error;
            return UIDRef();
        }
    }
    // Recorded last, so a document whose products could not all be mounted gets no record from
    // here.
    const bool recorded = setDocumentRecord(built, dtpKARNObjectRef(L"DOC-FOOT-ACTUAL", L"DTPDocument"),
                                            dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), L"V-BASE", error);
    return recorded ? built : UIDRef();
}

}  // namespace karnsample
