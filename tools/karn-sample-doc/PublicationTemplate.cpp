#include "tools/karn-sample-doc/PublicationTemplate.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/ContinuationNotes.h"
#include "tools/karn-sample-doc/HostCommands.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/MasterPageItems.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sample-doc/SampleParagraphStyles.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <vector>

namespace karnsample {

namespace {

constexpr const char* kPublication = "PUB-2024";
// The first spread: a left page numbered 2 and a right page numbered 3.
constexpr int32_t kFirstPageNumber = 2;

// Furniture lines above and below the type area.
constexpr double kHeadTop = 18;
constexpr double kFootTop = kA4Height - 34;
constexpr double kLineHeight = 18;
constexpr double kHalfWidth = (kA4Width - 2 * kPublicationMargin - kPublicationGutter) / 2;
constexpr double kLabelWidth = 40;
constexpr double kNumberWidth = 36;

struct Furniture {
    PMRect box;
    std::string text;
};

// The half of the type area on the page's outer or inner side, in the head line.
PMRect headBox(bool left, bool outer)
{
    const double x = left == outer ? kPublicationMargin : kA4Width - kPublicationMargin - kHalfWidth;
    return PMRect(x, kHeadTop, x + kHalfWidth, kHeadTop + kLineHeight);
}

// The page label on the master and the page number on the page sit together at the outer edge
// of the foot line, the number outermost on a right page and innermost on a left one.
PMRect labelBox(bool left)
{
    const double x = left ? kPublicationMargin : kA4Width - kPublicationMargin - kNumberWidth - kLabelWidth;
    return PMRect(x, kFootTop, x + kLabelWidth, kFootTop + kLineHeight);
}

PMRect numberBox(bool left)
{
    const double x = left ? kPublicationMargin + kLabelWidth : kA4Width - kPublicationMargin - kNumberWidth;
    return PMRect(x, kFootTop, x + kNumberWidth, kFootTop + kLineHeight);
}

bool markAsFurniture(const std::vector<UIDRef>& frames, std::string& error)
{
    UIDList items(frames.front().GetDataBase());
    for (const UIDRef& frame : frames) items.Append(frame.GetUID());
    dtpKARNPageItemDataHolder furniture;
    furniture.frameType = dtpKARNPageItemDataHolder::FURNITURE;
    return setPageItemData(items, furniture, error);
}

// A page after the first spread's only page, in that spread.
bool addRightPage(docfixture::DocumentBuilder& document, std::string& error)
{
    PageCmdData data;
    data.spread = UIDRef(document.GetDataBase(), document.GetSpread(0));
    return processCommand(
        kNewPageCmdBoss, UIDList(),
        [&data](ICommand& command) {
            if (InterfacePtr<IPageCmdData> slot(&command, IID_IPAGECMDDATA); slot) slot->Set(data);
        },
        error);
}

}  // namespace

bool addPageFurniture(docfixture::TextBuilder& text, int32_t pageIndex, bool left, int32_t pageNumber,
                      std::string& error)
{
    const std::vector<Furniture> onPage = {{headBox(left, false), "Product catalogue"},
                                           {numberBox(left), std::to_string(pageNumber)}};
    std::vector<UIDRef> furniture;
    for (const Furniture& item : onPage) {
        const UIDRef frame = text.TextFrame(pageIndex, item.box, item.text, 1, PMRect(), kTextLayer);
        if (frame.GetDataBase() == nullptr) {
            error = "page furniture: " + text.GetLastError();
            return false;
        }
        furniture.push_back(frame);
    }
    if (!markAsFurniture(furniture, error)) {
        error = "the furniture's frame type: " + error;
        return false;
    }
    return true;
}

UIDRef buildPublicationTemplatePages(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                                     docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* publication = requireObject(catalogue, kPublication, error);
    if (publication == nullptr) return UIDRef();
    const UIDRef built = buildPublicationPages(document.Section(0, kFirstPageNumber), 1, true, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    if (!addRightPage(document, error)) {
        error = "the right page: " + error;
        return UIDRef();
    }

    std::vector<UIDRef> furniture;
    MasterPageItems masters(document);
    for (const bool left : {true, false}) {
        const int32_t side = left ? 0 : 1;
        const std::vector<Furniture> onMaster = {{headBox(left, true), publication->name}, {labelBox(left), "Page"}};
        for (const Furniture& item : onMaster) {
            const UIDRef frame = masters.TextFrame(0, side, item.box, kTextLayer, error);
            if (frame.GetDataBase() == nullptr || !text.Insert(text.Story(frame), 0, item.text)) {
                error = "master furniture: " + (frame.GetDataBase() == nullptr ? error : text.GetLastError());
                return UIDRef();
            }
            furniture.push_back(frame);
        }
    }
    if (!markAsFurniture(furniture, error)) {
        error = "the furniture's frame type: " + error;
        return UIDRef();
    }
    for (const int32_t page : {0, 1}) {
        if (!addPageFurniture(text, page, page == 0, kFirstPageNumber + page, error)) return UIDRef();
    }
    // The paragraph styles the catalogue's values name, so that every document of the
    // publication has them when the values are placed; they look like the text around them.
    for (const char* style : kCatalogueParagraphStyles) {
        if (text.ParagraphStyle(style).GetDataBase() == nullptr) {
            error = std::string("paragraph style ") + style + ": " + text.GetLastError();
            return UIDRef();
        }
    }
    // The product templates' styles, the name's among them, are this document's too, so that a
    // product placed into a document of the publication looks as its template does.
    for (const SampleParagraphStyle& style : {kProductNameStyle, kArticleNumberStyle, kPriceStyle}) {
        if (sampleParagraphStyle(document, style, error).GetDataBase() == nullptr) return UIDRef();
    }

    dtpKARNDocDataHolder record;
    record.dataLevel = dtpKARNDocDataHolder::PUBLICATION_TEMPLATE;
    record.object = dtpKARNObjectRef(L"TPL-PUB", L"DTPDocument");
    record.parentObject = dtpKARNObjectRef(L"PUB-2024", L"Publication");
    if (!setDocData(built, record, error)) return UIDRef();
    return built;
}

UIDRef buildPublicationTemplate(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                                docfixture::TextBuilder& text, std::string& error)
{
    const UIDRef built = buildPublicationTemplatePages(catalogue, document, text, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    return addContinuationNotesSpread(document, text, error) ? built : UIDRef();
}

}  // namespace karnsample
