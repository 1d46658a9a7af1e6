#pragma once

// The common base of the plug-in's concrete selection suites (layout, text, table): the
// answers all three share, computed over the suite's template target (the page items that
// template data applies to), and the host's concrete-suite operations, which observe nothing.
// SelectionExt forwards the host's selection-extension calls to the suite of its object.

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/ui/ISelectionTargets.h"
#include "indesign/uiCode/IinKARNUISuite.h"

#include <functional>
#include <vector>

class inKARNUISuiteCSB : public HostImpl<IinKARNUISuite> {
public:
    explicit inKARNUISuiteCSB(HostObject& owner) : HostImpl<IinKARNUISuite>(owner) {}
    ~inKARNUISuiteCSB() override = default;

    bool canApplyinKARNTemplateTextFrameData() override { return false; }
    bool canApplyinKARNTemplateAssetFrameData() override { return false; }
    bool canApplyinKARNTemplateGroupFrameData() override { return false; }
    bool canApplyinKARNTemplateActiveItemData() override { return false; }
    void getinKARNPageItemData(dtpKARNPageItemDataHolder&) override {}
    int32_t applyinKARNPageItemData(const dtpKARNPageItemDataHolder&) override { return 0; }
    bool canGetTextSelection() override { return false; }
    void getTextSelection(bool, UIDRef&, int64_t&, int64_t&) override {}
    bool canCreateTextTag() override { return false; }
    void getCreateTextTag(UIDRef&, int64_t&, int64_t&) override {}
    bool canSetSelectedText() override { return false; }
    void setSelectedText(int64_t, int64_t) override {}
    bool isGotoSelectionPossible() override { return false; }
    void getSelectionProperties(bool, UIDRef&, int64_t&, int64_t&) override {}
    bool canEdit() override { return false; }
    bool isVarelTable() const override { return false; }
    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isMarkedPlaceOf(const dtpKARNObjectRef& object) override;
    bool canMarkAsPlaceOf() override;
    void markAsPlaceOf(const dtpKARNObjectRef& object) override;
    bool isDeleteNoContentEnabled() override;
    bool isRectangularBox() override;
    bool isInsideGroup() override;

    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void SelectionChanged(ClassID) {}
    virtual void SelectionAttributeChanged(ClassID) {}
    // The host never sends the integrator's messages to a concrete suite of this plug-in.
    virtual void HandleIntegratorSuiteMessage(ClassID message, ClassID changeClass, IPMUnknown* subject, PMIID protocol,
                                              void* changedBy);
    // The protocols the suite observes: none.
    virtual std::vector<PMIID> CreateObserverProtocolCollection() { return {}; }
    virtual UIDList GetTarget() const;
    virtual UIDList getTemplateTarget() const = 0;
    virtual bool IntersectsTarget(const UIDList& list) const;

    // Each template-target item's own page-item data, changed by the change, is stored on
    // that item alone, where it changed; the first failure ends it with its error code.
    int32_t applyToEach(const std::function<void(dtpKARNPageItemDataHolder&)>& change);

protected:
    // Stores the data on the items: the set-page-item-data command; a suite may add to it.
    virtual int32_t applyTo(const UIDList& items, const dtpKARNPageItemDataHolder& holder);

    // The page items, and every ancestor of each (the item itself left out), that the host
    // classifies as a group; stops when the visit answers false. False when the type
    // utilities are missing.
    template <class Visit>
    static bool forEachGroupAncestor(const UIDList& items, Visit visit);
};

// The host's selection extension of a concrete suite: each call goes to the suite of the
// extension's own object.
template <class Suite>
class SelectionExt : public HostImpl<ISelectionExtension> {
public:
    explicit SelectionExt(HostObject& owner) : HostImpl<ISelectionExtension>(owner) {}
    void Startup() override {
        if (inKARNUISuiteCSB* suite = find()) suite->Startup();
    }
    void Shutdown() override {
        if (inKARNUISuiteCSB* suite = find()) suite->Shutdown();
    }
    void SelectionChanged(ClassID message) override {
        if (inKARNUISuiteCSB* suite = find()) suite->SelectionChanged(message);
    }
    void SelectionAttributeChanged(ClassID message) override {
        if (inKARNUISuiteCSB* suite = find()) suite->SelectionAttributeChanged(message);
    }
    std::vector<PMIID> CreateObserverProtocolCollection() {
        inKARNUISuiteCSB* suite = find();
        return suite ? suite->CreateObserverProtocolCollection() : std::vector<PMIID>();
    }

private:
    // The object holds the suite as long as the extension lives.
    inKARNUISuiteCSB* find() const {
        InterfacePtr<IinKARNUISuite> suite(static_cast<IinKARNUISuite*>(QueryInterface(IID_IINKARNUISUITE)));
        return dynamic_cast<Suite*>(suite.get());
    }
};
