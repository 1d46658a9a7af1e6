/*
 * Draws a static text over a filled background. Draw fills the frame first and then shows the text
 * on top; if the interface colours cannot be had, the fill is skipped and the text is still drawn.
 */
#include "indesign/uiCode/inKARNColouredStaticTextView.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"

namespace {
constexpr int32_t kLabelBackground = 14;
}  // namespace

void inKARNColouredStaticTextView::DrawBackgroundFill(IGraphicsPort* gPort) {
    // The port is used untested here because Draw has already turned a null one away.
    gPort->gsave();
    InterfacePtr<IInterfaceColors> iInterfaceColors(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    if (!iInterfaceColors) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iInterfaceColors");
        gPort->grestore();
        return;
    }
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const PMRect frame = view ? view->GetFrame() : PMRect();
    inKARNUIViewDrawing::fillFrame(gPort, iInterfaceColors->GetRealAGMColor(kLabelBackground), frame.Width(), frame.Height());
    gPort->grestore();
}

void inKARNColouredStaticTextView::Draw(IGraphicsPort* gPort) {
    if (!gPort) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "gPort");
        return;
    }
    DrawBackgroundFill(gPort);
    // Then the text, as a static text draws it: its data, else its label translated.
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view)
        return;
    InterfacePtr<ITextControlData> data(this, IID_ITEXTCONTROLDATA);
    PMString text = data ? data->GetString() : PMString();
    if (text.IsEmpty()) {
        text = view->GetLabel();
        text.Translate();
    }
    // Sets black explicitly, so the text does not depend on the port's current colour.
    gPort->setgray(0);
    // Starts 4 from the left and 4 below the middle: a frame 20 high gives 20 / 2 + 4 = 14.
    gPort->show(4, view->GetFrame().Height() / 2 + 4, text);
}
