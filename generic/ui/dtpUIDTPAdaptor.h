#pragma once

// What the host-independent models of page plans, variants and layer versions ask of the host
// document, the host's dialogs and the logic plug-in's document facade: static functions that
// the host layer defines. Each finds the front document itself and gives a neutral answer
// (empty, false, nothing done) when there is none.
//
// The choose dialogs (version, publication, plan, mount version) are the publication tree's
// dialog 4320/4321; the variants a drop goes into are chosen in the plan variant dialog 4800.
// A stand-in takes the place of all of them while it is set.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageItem.h"
#include "generic/ui/dtpIntPath.h"

#include <string>
#include <vector>

class dtpPlaceData;

class dtpUIDTPAdaptor {
public:
    using Variants = std::vector<dtpPagePlan::Variant>;

    static dtpLayerMap getLayerMap();
    // Asks the user to replace the plans of each page that carries plans of another
    // publication, page by page.
    static void verifyPlansForPublication(const dtpObjectDetail& publication);
    static bool choosePlan(const dtpKARNObjectRef& publication, dtpPagePlanState& state);
    // The layer action, then the toggle-XML-view command scheduled; true when scheduled.
    static bool performLayerVersionUpdates(const dtpLayerMap& layers, bool tryTableContent,
                                           dtpPageItem::DataUpdateRule rule, bool repeatAreas);
    static bool canUpdateLayer(const std::wstring& layerName);
    static void openChooseVersionDialog();
    static void openLayerVersionDialog();
    static void choosePublication(dtpObjectDetail* publication);
    static void saveChosenUIVersion(const std::wstring& versionID);
    static void saveChosenUIContext(const std::wstring& contextID);
    static bool openChooseMountVersionDialog(dtpPlaceData& request, const std::vector<dtpIntPath>& paths);
    // Which plan variants a drop at the location mounts; false when the user chose none.
    static bool openChooseMountVariantDialog(const dtpLocation& location, Variants& variants);
    static bool isShiftKeyPressed();
    static bool openDBDocumentForActualPage(const dtpObjectDetail& actualPage);
    static bool openDBDocument(const dtpKARNObjectRef& object);
    static void importNotes();

    // The path of a version in the publication tree; empty when it cannot be found.
    static dtpIntPath getPathToVersion(const std::wstring& versionObjectID);

    // What the publication and page-plan panels answer.
    class PlanPanels {
    public:
        virtual ~PlanPanels() = default;
        virtual bool openChoosePlan(const dtpKARNObjectRef& publication, dtpPagePlanState& state) = 0;
        virtual void openChooseVersion() = 0;
        virtual void openChoosePublication(dtpObjectDetail* publication) = 0;
        virtual bool openChooseMountVersion(dtpPlaceData& request, const std::vector<dtpIntPath>& paths) = 0;
        // The variant dialog over the mounted variants, those not yet mounted marked; the
        // variants the user selected.
        virtual Variants chooseVariants(const Variants& mounted, const Variants& toMount) = 0;
        virtual dtpIntPath getPathToVersion(const std::wstring& versionObjectID) = 0;
    };
    // The caller keeps the panels alive while they are set; null (and a process reset)
    // removes them.
    static void setPlanPanels(PlanPanels* panels);
};
