#pragma once

// The image search palette: Search runs the text search under the classification shown, the
// grid's double click, Up and Reset walk the classifications, and the palette shows the
// number of results, the path of the classification shown, the selected result's path and,
// for an asset, its attribute values. A new login or context shows the top again.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpSubjectObserver.h"
#include "host/ui/CDialogObserver.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNWidget.h"

#include <string>
#include <utility>
#include <vector>

class IinKARNImageSearchWidgetData;

class inKARNImagePaletteObserver : public HostImpl<IAttachingObserver>, public Observer {
public:
    explicit inKARNImagePaletteObserver(HostObject& owner);

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
    void update(Subject* subject) override;

    using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

    // The classification above; an empty detail for the top and what lies directly below it.
    static dtpObjectDetail getParent(const dtpObjectDetail& detail);

private:
    void resetPalette();
    void selectionChanged(IinKARNImageSearchWidgetData* data);
    void dataChanged(IinKARNImageSearchWidgetData* data);
    void setAttributes(Rows rows);
    IinKARNImageSearchWidgetData* queryData() const;

    inKARNButtonWidget fSearch{kinKARNImageSearchButtonWidgetID};
    inKARNButtonWidget fReset{kinKARNImageSearchResetWidgetID};
    inKARNButtonWidget fUp{kinKARNImageSearchUpWidgetID};
    inKARNTextWidget fText{kinKARNImageSearchTextWidgetID};
    inKARNTextWidget fCount{kinKARNImageSearchCountWidgetID};
    inKARNTextWidget fSelectedPath{kinKARNImageSearchSelectedPathWidgetID};
    inKARNTextWidget fLocationPath{kinKARNImageSearchLocationPathWidgetID};
    inKARNWidget fGrid{kinKARNImageSearchGridWidgetID};
    inKARNScrollBarWidget fScrollBar{kinKARNImageSearchScrollBarWidgetID};
    inKARNNumberEditWidget fSize{kinKARNImageSearchSizeWidgetID};
    bool fAttached = false;
    bool fResetPending = true;
};
