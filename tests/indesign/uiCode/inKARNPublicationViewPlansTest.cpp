// Where the publication view finds a planned page among the open documents: the page number it
// is mounted on in the front document, and the scroll of every document holding it to that
// page, the front document staying in front.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/ILayoutCmdData.h"
#include "host/session/Application.h"
#include "host/ui/IActiveContext.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNPublicationViewUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace inkarnpublicationviewplanstest {
namespace {

// Two documents: the first numbers its pages 1, 10, 11 (a section from its second page) and
// holds PG-2 on its second page; the second, in front, holds no plan.
class PublicationViewPlans : public uitest::UIPlugInFixture {
protected:
    PublicationViewPlans() {
        withPlan = withPlanBuilder.Pages(3).Section(1, 10).Build();
        EXPECT_FALSE(withPlan.IsNull()) << withPlanBuilder.GetLastError();
        InterfacePtr<IinKARNLogicPlaceDataHolder> mark(
            UIDRef(withPlan.GetDataBase(), withPlanBuilder.GetPage(1)), IID_IINKARNLOGICPLACEDATAHOLDER);
        EXPECT_TRUE(mark);
        if (mark) {
            dtpKARNPlaceDataHolder record = mark->getData();
            record.plannedPageID = L"PG-2";
            mark->setData(record);
        }
        other = otherBuilder.Pages(2).Build();
        bringToFront(other);
    }
    void bringToFront(const UIDRef& document) {
        EXPECT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    }
    // The page the front layout window shows.
    static UID shownPage() {
        IActiveContext* context = GetActiveContext();
        InterfacePtr<ILayoutControlData> layout(context ? context->GetContextView() : nullptr, IID_ILAYOUTCONTROLDATA);
        return layout ? layout->GetPage() : UID();
    }
    static dtpObjectDetail plan(const std::wstring& id) {
        dtpObjectDetail detail;
        detail.object = dtpKARNObjectRef(id, L"Planned Page");
        return detail;
    }

    docfixture::DocumentBuilder withPlanBuilder;
    docfixture::DocumentBuilder otherBuilder;
    UIDRef withPlan;
    UIDRef other;
};

}  // namespace

TEST_F(PublicationViewPlans, ThePlanIsFoundByThePageNumberItIsMountedOnInTheFrontDocument) {
    EXPECT_EQ(dtpKARNPublicationViewUtils::getPagePlanMountedOn(plan(L"PG-2")), -1) << "not in the front document";
    bringToFront(withPlan);
    EXPECT_EQ(dtpKARNPublicationViewUtils::getPagePlanMountedOn(plan(L"PG-2")), 10) << "the number, not the index";
    EXPECT_EQ(dtpKARNPublicationViewUtils::getPagePlanMountedOn(plan(L"PG-1")), -1);
}

TEST_F(PublicationViewPlans, EveryDocumentHoldingThePlanShowsItsPageAndTheFrontDocumentStaysInFront) {
    bringToFront(withPlan);
    const UID before = shownPage();
    bringToFront(other);

    dtpKARNPublicationViewUtils::scrollDocumentsToPageForPlan(dtpKARNObjectRef(L"PG-2", L"Planned Page"));

    EXPECT_EQ(session().GetApplication().GetFrontDocument(), other.GetDataBase());
    bringToFront(withPlan);
    EXPECT_EQ(shownPage(), withPlanBuilder.GetPage(1));
    EXPECT_NE(before, withPlanBuilder.GetPage(1)) << "the window showed another page before";

    // A plan no document holds moves no window.
    bringToFront(withPlan);
    dtpKARNPublicationViewUtils::scrollDocumentsToPageForPlan(dtpKARNObjectRef(L"PG-1", L"Planned Page"));
    EXPECT_EQ(shownPage(), withPlanBuilder.GetPage(1));
}

}  // namespace inkarnpublicationviewplanstest
