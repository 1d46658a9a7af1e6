#pragma once

// The page preview widget's data: the actual page shown, scaled as the planned-page view
// scales its page.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNPagePreviewData.h"

#include <string>

class inKARNPagePreviewData : public HostImpl<IinKARNPagePreviewData> {
public:
    explicit inKARNPagePreviewData(HostObject& owner) : HostImpl<IinKARNPagePreviewData>(owner) {}

    void setPage(const dtpObjectDetail& pageDetail) override;
    void clearPage() override { fHavePage = false; }
    bool havePage() const override { return fHavePage; }
    PMRect getPageRect(const PMPoint& widgetSize) const override;
    IDFile getFile() const override;
    bool hasPageChanged() override;
    PMRect scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const override;

private:
    bool fPageChanged = false;
    bool fHavePage = false;
    std::wstring fPath;
    double fWidth = 0;
    double fHeight = 0;
};
