#include "indesign/logicCode/inKARNLogicAdornment.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IFrameType.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/IPresentationList.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "host/ui/GraphicsData.h"
#include "host/ui/IFontInstance.h"
#include "host/ui/IFontMgr.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IPMFont.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr PMReal kLockedGray = 0.7;
constexpr PMReal kLockedOpacity = 0.7;
// (203, 43, 138) of 256.
constexpr PMReal kLabelRed = 0.79296875;
constexpr PMReal kLabelGreen = 0.16796875;
constexpr PMReal kLabelBlue = 0.5390625;
constexpr PMReal kLabelSize = 12;
// A label whose measured height vanishes still gets a box of the label size.
constexpr PMReal kMinimumMeasuredHeight = 1e-8;

// Whether the document's data level makes it a template: product (1), page (4), publication
// (6) or price (7) template. Documents with page data (2, 3) and none (0) show no labels.
bool isTemplateDocument(const UIDRef& document) {
    InterfacePtr<IinKARNLogicDocPersistData> docData(document, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!docData) return false;
    const dtpKARNDocDataHolder::DataChoice level = docData->getData().dataLevel;
    return level == dtpKARNDocDataHolder::PRODUCT_TEMPLATE || level > dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA;
}

// Whether a layout window shows the document; without one there is nothing to draw on.
bool isPresented(const UIDRef& document) {
    InterfacePtr<IPresentationList> windows = Query<IPresentationList>(document);
    return windows && windows->GetPresentationCount() != 0;
}

// The font manager of the session; null when the session has none.
InterfacePtr<IFontMgr> queryFontMgr() {
    return InterfacePtr<IFontMgr>(Session::CurrentISession(), IID_IFONTMGR);
}

InterfacePtr<IPMFont> queryDefaultFont(const IFontMgr& fontMgr) {
    return InterfacePtr<IPMFont>(fontMgr.QueryFont(fontMgr.GetDefaultFontName()));
}

// The item's outline, in its inner coordinates, as the port's current path.
void addPath(IGraphicsPort& port, const IPathGeometry& path) {
    const std::vector<PMPoint> vertices = path.GetVertices();
    port.newpath();
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (i == 0) {
            port.moveto(vertices[i].x, vertices[i].y);
        } else {
            port.lineto(vertices[i].x, vertices[i].y);
        }
    }
    port.closepath();
}

// Greys the item out over its path.
void drawLocked(IGraphicsPort& port, const UIDRef& item) {
    port.gsave();
    InterfacePtr<IPathGeometry> path = Query<IPathGeometry>(item);
    if (!path) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemPath");
        port.grestore();
        return;
    }
    addPath(port, *path);
    port.setgray(kLockedGray);
    port.setopacity(kLockedOpacity);
    port.fill();
    port.grestore();
}

// The label in the item's top-left corner, its baseline starting half the font's measure in
// from the left and one and a half below the top.
void drawLabel(IGraphicsPort& port, const UIDRef& item, const std::wstring& label) {
    InterfacePtr<IFontMgr> fontMgr = queryFontMgr();
    if (!fontMgr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fontMgr");
        return;
    }
    InterfacePtr<IPMFont> theFont = queryDefaultFont(*fontMgr);
    InterfacePtr<IGeometry> itemGeometry = Query<IGeometry>(item);
    if (!theFont || !itemGeometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theFont && itemGeometry");
        return;
    }
    port.gsave();
    port.setrgbcolor(kLabelRed, kLabelGreen, kLabelBlue);
    port.selectfont(theFont.get(), kLabelSize);
    // The measure is the font's ascent at the label size, the height of its letters above
    // the baseline; descenders do not count for how far the label sits from the corner.
    const PMReal m = theFont->GetAscent(kLabelSize);
    const PMRect bounds = itemGeometry->GetPathBoundingBox();
    port.show(bounds.Left() + 0.5 * m, bounds.Top() + 1.5 * m, inKARNStringUtils::toPMString(label));
    port.grestore();
}

}  // namespace

bool inKARNLogicAdornment::adornmentApplies(const UIDRef& item, bool allowGroups) {
    if (item.GetDataBase() == nullptr) return false;
    InterfacePtr<IFrameType> frameType = Query<IFrameType>(item);
    if (!frameType) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameType");
        return false;
    }
    switch (frameType->GetFrameType()) {
        case IFrameType::kUnassignedFrame:
        case IFrameType::kGraphicFrame:
        case IFrameType::kTextFrame:
            return true;
        case IFrameType::kGroup:
        case IFrameType::kInteractive:
            return allowGroups;
        default:
            return false;
    }
}

uint32_t inKARNLogicAdornment::GetDrawOrderBits() {
    return kAfterContent;
}

// The checks go from the cheapest to the dearest: this runs at every redraw of every adorned
// item, and the font is fetched only when a label is drawn.
void inKARNLogicAdornment::DrawAdornment(IPMUnknown* shape, AdornmentDrawOrder, GraphicsData* gd, int32_t flags) {
    if ((flags & kDrawPreview) != 0) return;
    const UIDRef item = GetUIDRef(shape);
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(item);
    if (document.GetDataBase() == nullptr || !isPresented(document)) return;
    if (gd == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pGD");
        return;
    }
    IGraphicsPort* gPort = gd->GetGraphicsPort();
    if (gPort == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "gPort");
        return;
    }
    InterfacePtr<IinKARNPageItemData> itemData(item, IID_IINKARNPAGEITEMDATA);
    if (!itemData) return;
    const dtpKARNPageItemDataHolder& data = itemData->getData();
    if (data.isLocked()) {
        drawLocked(*gPort, item);
        return;
    }
    // The "SAD" preference.
    if (!dtpKARNUtils::getKARNAppDataHolder(false).showAdornments) return;
    if (!isTemplateDocument(document) || !adornmentApplies(item, false)) return;
    if (data.attribID.id.empty() || !data.object.empty()) return;
    drawLabel(*gPort, item, data.attribID.id);
}

PMRect inKARNLogicAdornment::GetPaintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder, const PMRect& itemBounds,
                                                       const PMMatrix& innerToBounds) {
    PMMatrix boundsToInner;
    if (!innerToBounds.Invert(&boundsToInner)) return itemBounds;
    const PMRect inner = boundsToInner.TransformBounds(itemBounds);
    InterfacePtr<IinKARNPageItemData> itemData(GetUIDRef(shape), IID_IINKARNPAGEITEMDATA);
    if (!itemData) return itemBounds;
    // The label whatever the lock, the preference, the document and the binding: the bounds
    // are always the label's.
    const std::wstring& label = itemData->getData().attribID.id;
    InterfacePtr<IFontMgr> fontMgr = queryFontMgr();
    if (!fontMgr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fontMgr");
        return itemBounds;
    }
    InterfacePtr<IPMFont> font = queryDefaultFont(*fontMgr);
    if (!font) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "font");
        return itemBounds;
    }
    PMReal width = 0;
    PMReal height = 0;
    if (!label.empty()) {
        InterfacePtr<IFontInstance> fontInst(fontMgr->QueryFontInstance(font.get(), kLabelSize));
        if (!fontInst) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "fontInst");
            return itemBounds;
        }
        fontInst->MeasureText(inKARNStringUtils::toPMString(label), &width, &height);
        if (std::abs(height) < kMinimumMeasuredHeight) height = kLabelSize;
    }
    const PMRect box(inner.Left(), inner.Top(), inner.Left() + width + height, inner.Top() + height);
    return innerToBounds.TransformBounds(box);
}

PMRect inKARNLogicAdornment::GetPrintedAdornmentBounds(IPMUnknown* shape, AdornmentDrawOrder drawOrder,
                                                       const PMRect& itemBounds, const PMMatrix& innerToBounds) {
    return GetPaintedAdornmentBounds(shape, drawOrder, itemBounds, innerToBounds);
}

void inKARNLogicAdornment::AddToContentInkBounds(IPMUnknown*, PMRect*) {}

PMReal inKARNLogicAdornment::GetPriority() {
    return 0.0;
}

void inKARNLogicAdornment::Inval(IPMUnknown*, AdornmentDrawOrder, GraphicsData*, ClassID, int32_t) {}

bool inKARNLogicAdornment::WillPrint() {
    return false;
}

bool inKARNLogicAdornment::WillDraw(IPMUnknown*, AdornmentDrawOrder, GraphicsData*, int32_t) {
    return false;
}

bool inKARNLogicAdornment::HitTest(IPMUnknown*, AdornmentDrawOrder, const LayoutView*, const PMRect&) {
    return false;
}
