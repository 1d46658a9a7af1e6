#include "tools/karn-sample-doc/ProductPage.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "tools/karn-sample-doc/BoundTextFrame.h"
#include "tools/karn-sample-doc/CatalogueValues.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "tools/karn-sim/CatalogueModel.h"

#include <algorithm>

namespace karnsample {

namespace {

using FrameType = dtpKARNPageItemDataHolder::FrameType;

constexpr const char* kPlannedPage = "PG-1";
constexpr double kPointsPerMillimetre = 72 / 25.4;

struct CellFrame {
    const char* cellId;
    FrameType frameType;
    int32_t frameOrder;
    const char* layer;
};

const CellFrame kCellFrames[] = {
    {"C1", dtpKARNPageItemDataHolder::MODULE_LOCATION, 5, kTextLayer},
    {"C2", dtpKARNPageItemDataHolder::OBJECT_LOCATION, 2, kTextLayer},
    {"C3", dtpKARNPageItemDataHolder::OBJECT_LOCATION, 3, kTextLayer},
    {"C4", dtpKARNPageItemDataHolder::IMAGE_LOCATION, 4, kImagesLayer},
    {"C5", dtpKARNPageItemDataHolder::TEXT_LOCATION, 1, kTextLayer},
};

const PMRect kFurniture(kPublicationMargin, kA4Height - 34, kA4Width - kPublicationMargin, kA4Height - 16);

UIDRef cellFrame(const karnsim::PageCell& cell, const CellFrame& frame, docfixture::DocumentBuilder& document,
                 docfixture::TextBuilder& text, std::string& error)
{
    const PMRect box(cell.l * kPointsPerMillimetre, cell.t * kPointsPerMillimetre, cell.r * kPointsPerMillimetre,
                     cell.b * kPointsPerMillimetre);
    const bool textFrame = frame.frameType == dtpKARNPageItemDataHolder::TEXT_LOCATION;
    const UIDRef made = textFrame ? text.TextFrame(0, box, "", 1, PMRect(), frame.layer)
                                  : document.Rectangle(0, box, frame.layer);
    if (made.GetDataBase() == nullptr) {
        error = textFrame ? text.GetLastError() : document.GetLastError();
        return UIDRef();
    }
    dtpKARNPageItemDataHolder binding;
    binding.frameType = frame.frameType;
    binding.frameOrder = frame.frameOrder;
    return setPageItemData(UIDList(made), binding, error) ? made : UIDRef();
}

}  // namespace

UIDRef buildProductPage(const karnsim::Catalogue& catalogue, docfixture::DocumentBuilder& document,
                        docfixture::TextBuilder& text, std::string& error)
{
    const karnsim::CatalogueObject* plannedPage = requireObject(catalogue, kPlannedPage, error);
    if (plannedPage == nullptr) return UIDRef();
    if (!plannedPage->pagePlan) {
        error = std::string(kPlannedPage) + " has no page plan";
        return UIDRef();
    }
    const std::vector<karnsim::PageCell>& cells = plannedPage->pagePlan->cells;
    const UIDRef built = buildPublicationPages(document.Section(0, 1), 1, false, kTemplateLayers, error);
    if (built.GetDataBase() == nullptr) return UIDRef();
    for (const CellFrame& frame : kCellFrames) {
        const auto cell = std::find_if(cells.begin(), cells.end(),
                                       [&frame](const karnsim::PageCell& c) { return c.cellId == frame.cellId; });
        if (cell == cells.end()) {
            error = std::string(kPlannedPage) + " has no cell " + frame.cellId;
            return UIDRef();
        }
        if (cellFrame(*cell, frame, document, text, error).GetDataBase() == nullptr) {
            error = std::string("the frame of cell ") + frame.cellId + ": " + error;
            return UIDRef();
        }
    }
    dtpKARNPageItemDataHolder furniture;
    furniture.frameType = dtpKARNPageItemDataHolder::FURNITURE;
    if (boundTextFrame(text, 0, kFurniture, "Footwear and clothing", kTextLayer, furniture, error).GetDataBase() ==
        nullptr) {
        error = "furniture: " + error;
        return UIDRef();
    }
    return setDataLevel(built, dtpKARNDocDataHolder::PAGE_TEMPLATE, error) ? built : UIDRef();
}

}  // namespace karnsample
