/*
 * Keeps the current selection in one manager and shows it to other code through small target
 * objects. A selection call clears the manager, stores the new selection, then tells the active
 * concrete selections and last the observers of the subject. The targets hold no copy: each call
 * asks the manager of the current session, so an old target still answers for the present
 * selection. The suites only forward to the manager, and the registration at the end puts them on
 * the same utilities class as the manager.
 */
#include "host/ui/ISelection.h"

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/core/ObjectModel.h"
#include "host/session/SessionIDs.h"

#include "host/doc/IItemLockData.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/text/ITableUtils.h"
#include "host/text/ITaggedText.h"
#include "host/ui/ISelectionTargets.h"

#include <array>
#include <map>

namespace {

class SelectionUtils : public HostImpl<ISelectionUtils> {
public:
    using HostImpl<ISelectionUtils>::HostImpl;
    ISelectionManager* QueryActiveSelection() const override {
        // The query works because the manager is registered on the same class, kUtilsClass, as
        // this implementation.
        return static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER));
    }
};

// Holds one selection at a time, named by fKind, but a text range inside a table cell also sets
// fTable and so counts as text and table at once. Each change must run Clear, then set the fields,
// then call Changed, so that listeners never see parts of two selections.
class SelectionManager : public HostImpl<ISelectionManager> {
public:
    using HostImpl<ISelectionManager>::HostImpl;
    void DeselectAll() override {
        Clear();
        Changed();
    }
    UIDList GetSelectedItems() const override { return fItems; }
    bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& end) const override {
        // The caller's variables are left untouched when no text is selected; the text target
        // relies on this for its defaults.
        if (fKind != Kind::kText) return false;
        story = fStory;
        start = fStart;
        end = fEnd;
        return true;
    }
    void SelectItems(const UIDList& items) override {
        Clear();
        // An empty list is the same as deselecting: the kind stays kNone, but listeners are still
        // told.
        if (!items.IsEmpty()) fKind = Kind::kLayout;
        fItems = items;
        Changed();
    }
    void SelectText(const UIDRef& story, int32_t start, int32_t end) override {
        Clear();
        fKind = Kind::kText;
        fStory = story;
        fStart = start;
        fEnd = end;
        // A range inside a cell is a table selection as well: the table holding its start.
        if (InterfacePtr<ITableUtils> tables(static_cast<ITableUtils*>(
                Session::Current() ? Session::Current()->QueryUtils(IID_ITABLEUTILS) : nullptr));
            tables)
            fTable = tables->GetTableModelRef(story, start);
        Changed();
    }
    void SelectTableCells(const UIDRef& table, int32_t top, int32_t left, int32_t bottom, int32_t right) override {
        Clear();
        fKind = Kind::kCells;
        fTable = table;
        // The order is top, left, bottom, right, which GetCells reads back by index.
        fCells = {top, left, bottom, right};
        Changed();
    }
    bool GetTableSelection(UIDRef& table) const override {
        // Tests the table and not fKind, so it is true for selected cells and for text inside a
        // cell. A reference without a database means no table.
        if (fTable.GetDataBase() == nullptr) return false;
        table = fTable;
        return true;
    }
    IPMUnknown* QuerySubject() const override {
        // Made on first use and then kept through every change of selection, so observers attached
        // to it stay attached. If making it fails, the next call tries again.
        if (!fSubject) fSubject = Make(kSelectionSubjectBoss);
        return fSubject ? fSubject->QueryInterface(IID_ISUBJECT) : nullptr;
    }
    // Returns null for a kind that is not selected now. Otherwise the object is made at the first
    // request and kept in fConcrete, so a kind that is selected again later gets the same object,
    // and Startup runs only when it is made.
    IPMUnknown* QueryConcreteSelection(ClassID kind) const override {
        if (!IsActive(kind)) return nullptr;
        // A reference into a std::map stays valid when other kinds are inserted, and the object is
        // stored before Startup runs, so an extension that queries from Startup finds it already
        // there.
        InterfacePtr<IPMUnknown>& made = fConcrete[kind];
        if (!made) {
            made = Make(kind);
            if (InterfacePtr<ISelectionExtension> extension(
                    static_cast<ISelectionExtension*>(made ? made->QueryInterface(IID_ISELECTIONEXTENSION) : nullptr));
                extension)
                extension->Startup();
        }
        // The map keeps its own reference; this one is for the caller to release.
        if (made) made->AddRef();
        return made.get();
    }

    bool IsActive(ClassID kind) const {
        // For a range inside a cell, the text and table kinds are both active and the layout kind
        // is not. For cells selected directly, only the table kind is.
        if (kind == kLayoutSelectionBoss) return fKind == Kind::kLayout;
        if (kind == kTextSelectionBoss) return fKind == Kind::kText;
        if (kind == kTableSelectionBoss) return fTable.GetDataBase() != nullptr;
        return false;
    }
    void GetCells(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const {
        top = fCells[0];
        left = fCells[1];
        bottom = fCells[2];
        right = fCells[3];
    }

private:
    enum class Kind { kNone, kLayout, kText, kCells };

    // Resets the selection only. The subject and the concrete selections survive, as they outlast
    // a single selection.
    void Clear() {
        fKind = Kind::kNone;
        fItems = UIDList();
        fStory = UIDRef();
        fTable = UIDRef();
        fStart = fEnd = 0;
        fCells = {0, 0, 0, 0};
    }
    // Gives an empty pointer without a session, so callers have to test the result.
    static InterfacePtr<IPMUnknown> Make(ClassID cls) {
        Session* session = Session::Current();
        return InterfacePtr<IPMUnknown>(session ? session->GetObjectModel().CreateObject(cls, IID_IUNKNOWN) : nullptr);
    }
    // The extensions of the active concrete selections hear of the change first, then the
    // observers of the subject.
    void Changed() {
        // Inactive kinds give null and are skipped, so the extension of a selection that has just
        // ended is not told; after DeselectAll only the subject's observers hear. A concrete
        // selection not used before is made here, so its Startup comes before its first
        // SelectionChanged.
        for (const ClassID kind : {kLayoutSelectionBoss, kTextSelectionBoss, kTableSelectionBoss}) {
            InterfacePtr<IPMUnknown> concrete(QueryConcreteSelection(kind));
            if (InterfacePtr<ISelectionExtension> extension(static_cast<ISelectionExtension*>(
                    concrete ? concrete->QueryInterface(IID_ISELECTIONEXTENSION) : nullptr));
                extension)
                extension->SelectionChanged(kSelectionChangedMessage);
        }
        InterfacePtr<ISubject> subject(static_cast<ISubject*>(QuerySubject()));
        if (subject) subject->ModelChange(kSelectionChangedMessage, IID_ISELECTIONMANAGER, this);
    }

    Kind fKind = Kind::kNone;
    UIDList fItems;
    UIDRef fStory;
    UIDRef fTable;
    int32_t fStart = 0;
    int32_t fEnd = 0;
    std::array<int32_t, 4> fCells{0, 0, 0, 0};
    // These two are mutable because const queries fill them on first use.
    mutable InterfacePtr<IPMUnknown> fSubject;
    mutable std::map<ClassID, InterfacePtr<IPMUnknown>> fConcrete;
};

// Finds the manager through the session's utilities and casts it to the class here, as GetCells is
// not reached through the interface. The local reference ends with the function, so the pointer is
// borrowed and must not be released or stored. It is null without a session.
SelectionManager* CurrentManager() {
    Session* session = Session::Current();
    InterfacePtr<ISelectionManager> manager(
        static_cast<ISelectionManager*>(session ? session->QueryUtils(IID_ISELECTIONMANAGER) : nullptr));
    return dynamic_cast<SelectionManager*>(manager.get());
}

class LayoutTarget : public HostImpl<ILayoutTarget> {
public:
    using HostImpl<ILayoutTarget>::HostImpl;
    // The argument is ignored. The list is empty when text or cells are selected, since Clear
    // empties the items.
    UIDList GetUIDList(int32_t) const override {
        SelectionManager* manager = CurrentManager();
        return manager ? manager->GetSelectedItems() : UIDList();
    }
};

class SelectionTextTarget : public HostImpl<ITextTarget> {
public:
    using HostImpl<ITextTarget>::HostImpl;
    void SetTextRange(const UIDRef& story, TextIndex start, TextIndex end) override {
        if (SelectionManager* manager = CurrentManager()) manager->SelectText(story, start, end);
    }
    UIDRef GetStory() const override { return Range().story; }
    TextIndex GetStart() const override { return Range().start; }
    TextIndex GetEnd() const override { return Range().end; }

private:
    struct TextRange {
        UIDRef story;
        int32_t start = 0;
        int32_t end = 0;
    };
    // Without a manager or a text selection the range keeps its defaults: an empty story and 0 to
    // 0. The three getters each ask afresh, so a change between two calls can give values from
    // different selections.
    static TextRange Range() {
        TextRange range;
        if (SelectionManager* manager = CurrentManager()) manager->GetTextSelection(range.story, range.start, range.end);
        return range;
    }
};

class TableTarget : public HostImpl<ITableTarget> {
public:
    using HostImpl<ITableTarget>::HostImpl;
    UIDRef GetModel() const override {
        UIDRef table;
        if (SelectionManager* manager = CurrentManager()) manager->GetTableSelection(table);
        return table;
    }
    void GetCells(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const override {
        // Zeros are set first for the case without a manager. Text inside a cell also gives zeros,
        // as only SelectTableCells stores cell bounds.
        top = left = bottom = right = 0;
        if (SelectionManager* manager = CurrentManager()) manager->GetCells(top, left, bottom, right);
    }
};

class SelectionEditability : public HostImpl<ISelectionEditability> {
public:
    using HostImpl<ISelectionEditability>::HostImpl;
    // Answers 1 for editable and 0 otherwise. Text is tested before the table, because a range
    // inside a cell is both and then the story's lock decides: with its insert lock set the answer
    // is 0, while the same table selected by cells gives 1. With nothing selected, or only page
    // items, it is 0.
    int32_t IsEditable() const override {
        SelectionManager* manager = CurrentManager();
        UIDRef story;
        int32_t start = 0;
        int32_t end = 0;
        if (!manager) return 0;
        // Selected cells alone lock nothing: the story's lock guards typing into it.
        if (!manager->GetTextSelection(story, start, end)) return manager->GetTableSelection(story) ? 1 : 0;
        // A story without lock data counts as unlocked.
        InterfacePtr<IItemLockData> lock(story, IID_IITEMLOCKDATA);
        return lock && lock->GetInsertLock() ? 0 : 1;
    }
};

class IntegratorTarget : public HostImpl<IIntegratorTarget> {
public:
    using HostImpl<IIntegratorTarget>::HostImpl;
    // Collects the wanted interface from each active concrete selection that has it, in the order
    // layout, text, table. For a range inside a cell, IID_ITABLETARGET is found twice, since the
    // text and the table class both carry it, while IID_ITEXTTARGET is found once.
    std::vector<InterfacePtr<IPMUnknown>> GetTarget(PMIID iid) const override {
        std::vector<InterfacePtr<IPMUnknown>> found;
        SelectionManager* manager = CurrentManager();
        if (!manager) return found;
        for (const ClassID kind : {kLayoutSelectionBoss, kTextSelectionBoss, kTableSelectionBoss}) {
            InterfacePtr<IPMUnknown> concrete(manager->QueryConcreteSelection(kind));
            InterfacePtr<IPMUnknown> wanted(concrete ? concrete->QueryInterface(iid) : nullptr);
            if (wanted) found.push_back(wanted);
        }
        return found;
    }
};

class LayoutSelectionSuite : public HostImpl<ILayoutSelectionSuite> {
public:
    using HostImpl<ILayoutSelectionSuite>::HostImpl;
    // Only the items are used; the two numbers are ignored. The manager is found on the object
    // this suite belongs to.
    void SelectPageItems(const UIDList& items, int32_t, int32_t) override {
        InterfacePtr<ISelectionManager> selection(static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER)));
        if (selection) selection->SelectItems(items);
    }
};

class TextSelectionSuite : public HostImpl<ITextSelectionSuite> {
public:
    using HostImpl<ITextSelectionSuite>::HostImpl;
    // The range is passed on as given, without checking its order or bounds; the last two numbers
    // are ignored.
    void SetTextSelection(const UIDRef& story, int32_t start, int32_t end, int32_t, int32_t) override {
        InterfacePtr<ISelectionManager> selection(static_cast<ISelectionManager*>(QueryInterface(IID_ISELECTIONMANAGER)));
        if (selection) selection->SelectText(story, start, end);
    }
};

// Remembers one active tool for each tool type, in memory only. Just two tools are known, the
// selection tool and the text tool.
class ToolBoxUtils : public HostImpl<IToolBoxUtils> {
public:
    using HostImpl<IToolBoxUtils>::HostImpl;
    ClassID GetActiveTool(ClassID toolType) const override {
        const auto found = fActive.find(toolType);
        // A type that has had no tool set answers with the selection tool, whatever the type.
        return found != fActive.end() ? found->second : kSelectionToolBoss;
    }
    // GetToolKind is the single list of known tools, with -1 for unknown, so a tool added there is
    // accepted here and by SetActiveTool.
    bool HasTool(ClassID tool) const override { return GetToolKind(tool) >= 0; }
    int32_t GetToolKind(ClassID tool) const override {
        if (tool == kSelectionToolBoss) return kLayoutManipulationToolKind;
        if (tool == kTextToolBoss) return kTextToolKind;
        return -1;
    }
    bool SetActiveTool(ClassID toolType, ClassID tool) override {
        // An unknown tool is refused and the earlier one stays active. The tool type itself is not
        // checked.
        if (!HasTool(tool)) return false;
        fActive[toolType] = tool;
        return true;
    }

private:
    std::map<ClassID, ClassID> fActive;
};

}  // namespace

// Ties each implementation ID to its factory, then builds the classes from those IDs. An interface
// that is not listed for a class here is not found by a query on its objects, even if the
// implementation exists.
void RegisterSelectionClasses(ObjectModel& model) {
    model.RegisterImplementation(kSelectionUtilsImpl, "kSelectionUtilsImpl", &MakeImplementation<SelectionUtils>);
    model.RegisterImplementation(kSelectionManagerImpl, "kSelectionManagerImpl",
                                 &MakeImplementation<SelectionManager>);
    model.RegisterImplementation(kLayoutSelectionSuiteImpl, "kLayoutSelectionSuiteImpl",
                                 &MakeImplementation<LayoutSelectionSuite>);
    model.RegisterImplementation(kTextSelectionSuiteImpl, "kTextSelectionSuiteImpl",
                                 &MakeImplementation<TextSelectionSuite>);
    model.RegisterImplementation(kToolBoxUtilsImpl, "kToolBoxUtilsImpl", &MakeImplementation<ToolBoxUtils>);
    model.RegisterImplementation(kLayoutTargetImpl, "kLayoutTargetImpl", &MakeImplementation<LayoutTarget>);
    model.RegisterImplementation(kSelectionTextTargetImpl, "kSelectionTextTargetImpl",
                                 &MakeImplementation<SelectionTextTarget>);
    model.RegisterImplementation(kTableTargetImpl, "kTableTargetImpl", &MakeImplementation<TableTarget>);
    model.RegisterImplementation(kSelectionEditabilityImpl, "kSelectionEditabilityImpl",
                                 &MakeImplementation<SelectionEditability>);
    model.RegisterImplementation(kIntegratorTargetImpl, "kIntegratorTargetImpl", &MakeImplementation<IntegratorTarget>);
    model.RegisterClass({kLayoutSelectionBoss, kInvalidClass, "kLayoutSelectionBoss", {{IID_ILAYOUTTARGET, kLayoutTargetImpl}}});
    // Text carries a table target as well, because a range inside a cell is also a table
    // selection.
    model.RegisterClass({kTextSelectionBoss,
                         kInvalidClass,
                         "kTextSelectionBoss",
                         {{IID_ITEXTTARGET, kSelectionTextTargetImpl},
                          {IID_ITABLETARGET, kTableTargetImpl},
                          {IID_ISELECTIONEDITABILITY, kSelectionEditabilityImpl}}});
    model.RegisterClass({kTableSelectionBoss, kInvalidClass, "kTableSelectionBoss", {{IID_ITABLETARGET, kTableTargetImpl}, {IID_ISELECTIONEDITABILITY, kSelectionEditabilityImpl}}});
    model.RegisterClass({kSelectionSubjectBoss, kInvalidClass, "kSelectionSubjectBoss", {{IID_ISUBJECT, kSubjectImpl}}});
    // Adds to the utilities class rather than defining a new one. Sharing that class is what lets
    // the suites and SelectionUtils reach the manager with their own QueryInterface, so they have
    // to stay together.
    model.AddInterfaces(kUtilsClass, {{IID_IINTEGRATORTARGET, kIntegratorTargetImpl},
                                      {IID_ISELECTIONUTILS, kSelectionUtilsImpl},
                                      {IID_ISELECTIONMANAGER, kSelectionManagerImpl},
                                      {IID_ILAYOUTSELECTIONSUITE, kLayoutSelectionSuiteImpl},
                                      {IID_ITEXTSELECTIONSUITE, kTextSelectionSuiteImpl},
                                      {IID_ITOOLBOXUTILS, kToolBoxUtilsImpl}});
}
