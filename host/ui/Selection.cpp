#include "host/ui/ISelection.h"

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/session/SessionIDs.h"

#include <map>

namespace {

class SelectionUtils : public HostImpl<ISelectionUtils> {
public:
    using HostImpl<ISelectionUtils>::HostImpl;
    ISelectionManager* QueryActiveSelection() const override {
        return static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER));
    }
};

class SelectionManager : public HostImpl<ISelectionManager> {
public:
    using HostImpl<ISelectionManager>::HostImpl;
    void DeselectAll() override {
        fItems = UIDList();
        fStory = UIDRef();
        fStart = fEnd = 0;
        fText = false;
    }
    UIDList GetSelectedItems() const override { return fItems; }
    bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& end) const override {
        if (!fText) return false;
        story = fStory;
        start = fStart;
        end = fEnd;
        return true;
    }
    void SelectItems(const UIDList& items) override {
        DeselectAll();
        fItems = items;
    }
    void SelectText(const UIDRef& story, int32_t start, int32_t end) override {
        DeselectAll();
        fText = true;
        fStory = story;
        fStart = start;
        fEnd = end;
    }

private:
    UIDList fItems;
    UIDRef fStory;
    int32_t fStart = 0;
    int32_t fEnd = 0;
    bool fText = false;
};

class LayoutSelectionSuite : public HostImpl<ILayoutSelectionSuite> {
public:
    using HostImpl<ILayoutSelectionSuite>::HostImpl;
    void SelectPageItems(const UIDList& items, int32_t, int32_t) override {
        InterfacePtr<ISelectionManager> selection(static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER)));
        if (selection) selection->SelectItems(items);
    }
};

class TextSelectionSuite : public HostImpl<ITextSelectionSuite> {
public:
    using HostImpl<ITextSelectionSuite>::HostImpl;
    void SetTextSelection(const UIDRef& story, int32_t start, int32_t end, int32_t, int32_t) override {
        InterfacePtr<ISelectionManager> selection(static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER)));
        if (selection) selection->SelectText(story, start, end);
    }
};

class ToolBoxUtils : public HostImpl<IToolBoxUtils> {
public:
    using HostImpl<IToolBoxUtils>::HostImpl;
    ClassID GetActiveTool(ClassID toolType) const override {
        const auto found = fActive.find(toolType);
        return found != fActive.end() ? found->second : kSelectionToolBoss;
    }
    bool HasTool(ClassID tool) const override { return GetToolKind(tool) >= 0; }
    int32_t GetToolKind(ClassID tool) const override {
        if (tool == kSelectionToolBoss) return kLayoutManipulationToolKind;
        if (tool == kTextToolBoss) return kTextToolKind;
        return -1;
    }
    bool SetActiveTool(ClassID toolType, ClassID tool) override {
        if (!HasTool(tool)) return false;
        fActive[toolType] = tool;
        return true;
    }

private:
    std::map<ClassID, ClassID> fActive;
};

}  // namespace

void RegisterSelectionClasses(ObjectModel& model) {
    model.RegisterImplementation(kSelectionUtilsImpl, "kSelectionUtilsImpl", &MakeImplementation<SelectionUtils>);
    model.RegisterImplementation(kSelectionManagerImpl, "kSelectionManagerImpl",
                                 &MakeImplementation<SelectionManager>);
    model.RegisterImplementation(kLayoutSelectionSuiteImpl, "kLayoutSelectionSuiteImpl",
                                 &MakeImplementation<LayoutSelectionSuite>);
    model.RegisterImplementation(kTextSelectionSuiteImpl, "kTextSelectionSuiteImpl",
                                 &MakeImplementation<TextSelectionSuite>);
    model.RegisterImplementation(kToolBoxUtilsImpl, "kToolBoxUtilsImpl", &MakeImplementation<ToolBoxUtils>);
    model.AddInterfaces(kUtilsClass, {{IID_ISELECTIONUTILS, kSelectionUtilsImpl},
                                      {IID_ISELECTIONMANAGER, kSelectionManagerImpl},
                                      {IID_ILAYOUTSELECTIONSUITE, kLayoutSelectionSuiteImpl},
                                      {IID_ITEXTSELECTIONSUITE, kTextSelectionSuiteImpl},
                                      {IID_ITOOLBOXUTILS, kToolBoxUtilsImpl}});
}
