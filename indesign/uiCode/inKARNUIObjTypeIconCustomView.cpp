/*
 * Draws a named icon by one of two routes. setIconName stores the name in the view's string data
 * and calls afterApplyToWidget, which prepares a file in fPNGFile if the icon is a PNG. Draw uses
 * that file when there is one; otherwise getPreview points the image record at decoded pixels,
 * which Draw centres on the row background. The icon data comes from a lookup by name, and its
 * refused flag stops later preparation of a PNG that was turned down or failed to draw.
 */
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/RGBColor.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/IStringData.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IInterfaceColors.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIIconFile.h"

namespace {
using inKARNUIViewDrawing::fillFrame;
using inKARNUIViewDrawing::strokeMissing;
using inKARNUIViewDrawing::toRGB;
constexpr int32_t kNormalBackground = 3;
constexpr int32_t kSelectedBackground = 16;


}  // namespace

void inKARNObjectIconWidget::setIconName(const std::wstring& iconName) {
    IControlView* view = getControlView();
    if (!view)
        return;
    InterfacePtr<IStringData> stringData(view, IID_ISTRINGDATA_OF_VIEW);
    if (!stringData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringData");
        return;
    }
    // The name has to be stored before afterApplyToWidget runs, because that method reads it back
    // from the same string data. A view drawn by another class gets the string and nothing more.
    stringData->Set(inKARNStringUtils::toPMString(iconName));
    InterfacePtr<IOwnerDrawnView> drawing(view, IID_IOWNERDRAWNVIEW);
    if (auto* icon = dynamic_cast<inKARNUIObjTypeIconCustomView*>(drawing.get()))
        icon->afterApplyToWidget();
}

void inKARNUIObjTypeIconCustomView::afterApplyToWidget() {
    // Cleared before any early return, so a view given a new name cannot go on drawing the file of
    // its former icon. An empty path sends Draw down the pixel route.
    fPNGFile.clear();
    InterfacePtr<IStringData> stringData(this, IID_ISTRINGDATA_OF_VIEW);
    if (!stringData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringData");
        return;
    }
    const std::wstring name = inKARNStringUtils::toStdWstring(stringData->GetString(), false);
    if (name.empty())
        return;
    dtpUIDBFacade::it()->rowsFilled();
    dtpKARNIconUtils::dtpKARNUIData* icon = dtpKARNIconUtils::getIconData(name);
    // Icons with decoded pixels, refused ones and files that are not PNG need no file here; Draw
    // handles them through getPreview.
    if (!icon || icon->normalPixels || icon->refused || !inKARNUIIconFile::isPNG(icon->fileBytes))
        return;
    // The host decodes a PNG whole at every draw: one that declares more pixels than an icon
    // may have is refused from its header, unwritten and undecoded.
    if (!dtpKARNIconUtils::withinPixelCap(icon->fileBytes)) {
        // The flag is kept in the icon's data and not in this view, so another row that finds the
        // same data stops at the test above and does not log the warning again.
        icon->refused = true;
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "icon %ls refused: no PNG header of at most %llu pixels\n",
                               name.c_str(), static_cast<unsigned long long>(dtpKARNIconUtils::kMaxPixels));
        return;
    }
    fPNGFile = inKARNUIIconFile::writePNGOnce(name, *icon);
}

// Works on fIconName, which Draw must set first. The two size arguments are not used: the record
// takes the icon's own size, and Draw does the placing. Both background colours go to the decoder,
// which supplies one set of pixels for the normal and one for the selected state.
bool inKARNUIObjTypeIconCustomView::getPreview(uint32_t, uint32_t, const RealAGMColor& normal,
                                               const RealAGMColor& selected) {
    // Asked once: a name the server failed to answer for is not asked again by the decoder.
    dtpKARNIconUtils::dtpKARNUIData* icon = dtpKARNIconUtils::getIconData(fIconName);
    if (!icon)
        return false;
    if (!dtpKARNIconUtils::loadGIF(fIconName, 0, 0, toRGB(normal), toRGB(selected), icon)) {
        // A failed load is not final: if the icon has file bytes and pixels from before, those
        // pixels are shown.
        if (icon->fileBytes.empty() || !icon->normalPixels)
            return false;
    }
    // Both sets are required, since Draw picks one by the highlight state and tests only the
    // normal one.
    if (!icon || !icon->normalPixels || !icon->selectedPixels)
        return false;
    fRecord.width = static_cast<int32_t>(icon->width);
    fRecord.height = static_cast<int32_t>(icon->height);
    // Borrowed pointers, taken again on every successful call, so that a draw does not depend on
    // those of an earlier one.
    fNormalPixels = icon->normalPixels.get();
    fSelectedPixels = icon->selectedPixels.get();
    fRecord.pixels = fNormalPixels;
    return true;
}

void inKARNUIObjTypeIconCustomView::Draw(IGraphicsPort* gPort) {
    if (!gPort) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "gPort");
        return;
    }
    // The PNG route ends before gsave, so it has nothing to restore. It draws at the view's
    // origin, with neither centring nor a background fill.
    if (!fPNGFile.empty()) {
        std::vector<std::uint8_t> bytes;
        if (dtpKARNAssetUtils::readData(fPNGFile, bytes, true) &&
            gPort->drawPNG(std::string(bytes.begin(), bytes.end()), 0, 0))
            return;
        // A file the host cannot draw is not tried again: the icon shows the missing mark.
        fPNGFile.clear();
        InterfacePtr<IStringData> name(this, IID_ISTRINGDATA_OF_VIEW);
        // The name is read from the string data again because fIconName is set only further down,
        // on the pixel route.
        if (dtpKARNIconUtils::dtpKARNUIData* icon =
                name ? dtpKARNIconUtils::getIconData(inKARNStringUtils::toStdWstring(name->GetString(), false)) : nullptr)
            icon->refused = true;
    }
    // From here on every way out must call grestore, or the translation and other port settings
    // would leak into later drawing.
    gPort->gsave();
    ISession* session = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IInterfaceColors> iInterfaceColors(session, IID_IINTERFACECOLORS);
    if (!iInterfaceColors) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iInterfaceColors");
        gPort->grestore();
        return;
    }
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const double width = view ? view->GetFrame().Width() : 0;
    const double height = view ? view->GetFrame().Height() : 0;
    InterfacePtr<IStringData> stringData(this, IID_ISTRINGDATA_OF_VIEW);
    if (!stringData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringData");
        gPort->grestore();
        return;
    }
    fIconName = inKARNStringUtils::toStdWstring(stringData->GetString(), false);
    const RealAGMColor normal = iInterfaceColors->GetRealAGMColor(kNormalBackground);
    const RealAGMColor selected = iInterfaceColors->GetRealAGMColor(kSelectedBackground);
    bool preview = getPreview(static_cast<uint32_t>(width), static_cast<uint32_t>(height), normal, selected);
    if (!preview) {
        // The replacement name stays in fIconName, and so in getIconName, until the next draw on
        // this route reads the string data again.
        fIconName = L"MissingIcon.gif";
        preview = getPreview(static_cast<uint32_t>(width), static_cast<uint32_t>(height), normal, selected);
    }
    fillFrame(gPort, fHighlighted ? selected : normal, width, height);
    if (preview && !fIconName.empty() && fNormalPixels) {
        // Centres the icon: a view 20 wide with an icon 16 wide gives 10 - 8 = 2. An icon 24 wide
        // gives -2 and overhangs equally on both sides. Dividing by 2.0 keeps the half of an odd
        // size.
        const double xo = width / 2 - fRecord.width / 2.0;
        const double yo = height / 2 - fRecord.height / 2.0;
        DTP_TRACE_FLOW("inKARNUIObjTypeIconCustomView", "Draw - showing preview (%ls)\n", fIconName.c_str());
        DTP_TRACE_FLOW("inKARNUIObjTypeIconCustomView", "iw %f, ih %f, fw %f, fh %f, xo %f, yo %f\n",
                       static_cast<double>(fRecord.width), static_cast<double>(fRecord.height), width, height, xo, yo);
        gPort->translate(xo, yo);
        fRecord.pixels = fHighlighted ? fSelectedPixels : fNormalPixels;
        // The fourth argument is the length of a pixel row in bytes, three per pixel without
        // padding: 16 pixels take 48 bytes.
        gPort->drawRGBImage(fRecord.pixels, fRecord.width, fRecord.height, fRecord.width * 3, 0, 0);
    } else {
        DTP_TRACE_FLOW("inKARNUIObjTypeIconCustomView", "Draw - NO preview (%ls)\n", fIconName.c_str());
        strokeMissing(gPort, width, height);
    }
    gPort->grestore();
    dtpUIDBFacade::it()->rowsDrawn();
}
