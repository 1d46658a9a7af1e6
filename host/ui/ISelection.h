#pragma once

// The selection of the active context and the tools: what a person has selected in the layout
// (page items) or in text (a range of a story), changed through the selection's suites, and
// the tool active for each tool type. All of it lives on the host's utilities object.

#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"

#include <cstdint>

inline constexpr PMIID IID_ISELECTIONUTILS{0x16103};
inline constexpr PMIID IID_ISELECTIONMANAGER{0x1F41};
inline constexpr PMIID IID_ILAYOUTSELECTIONSUITE{0x180};
inline constexpr PMIID IID_ITEXTSELECTIONSUITE{0x1D30F};
inline constexpr PMIID IID_ITOOLBOXUTILS{0x19B};

inline constexpr ImplementationID kSelectionUtilsImpl{0x1F42};
inline constexpr ImplementationID kSelectionManagerImpl{0x1F43};
inline constexpr ImplementationID kLayoutSelectionSuiteImpl{0x1F44};
inline constexpr ImplementationID kTextSelectionSuiteImpl{0x1F45};
inline constexpr ImplementationID kToolBoxUtilsImpl{0x1F46};

// The tool type of the tools box, and its two tools this host has: the selection tool (of the
// layout-manipulation kind 8) and the text tool.
inline constexpr ClassID kToolBoxToolType{0x1D010};
inline constexpr ClassID kSelectionToolBoss{0x1D016};
inline constexpr ClassID kTextToolBoss{0x1D303};
inline constexpr int32_t kLayoutManipulationToolKind = 8;
inline constexpr int32_t kTextToolKind = 2;

class ISelectionManager;

class ISelectionUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISELECTIONUTILS;
    // The selection of the active context, referenced for the caller.
    virtual ISelectionManager* QueryActiveSelection() const = 0;
};

class ISelectionManager : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISELECTIONMANAGER;
    virtual void DeselectAll() = 0;
    // The page items selected in the layout; empty unless the selection is a layout one.
    virtual UIDList GetSelectedItems() const = 0;
    // The selected range of a story; false unless the selection is a text one.
    virtual bool GetTextSelection(UIDRef& story, int32_t& start, int32_t& end) const = 0;
    virtual void SelectItems(const UIDList& items) = 0;
    virtual void SelectText(const UIDRef& story, int32_t start, int32_t end) = 0;
    // The cells of a table (kTableModelBoss): rows [top, bottom) and columns [left, right).
    virtual void SelectTableCells(const UIDRef& table, int32_t top, int32_t left, int32_t bottom, int32_t right) = 0;
    // The selected table: of selected cells, or of a text range inside a cell; false when
    // neither.
    virtual bool GetTableSelection(UIDRef& table) const = 0;
    // The subject that tells of every change (kSelectionChangedMessage, protocol
    // IID_ISELECTIONMANAGER; ISelectionTargets.h); referenced for the caller.
    virtual IPMUnknown* QuerySubject() const = 0;
    // The concrete selection object of the class (kLayoutSelectionBoss, kTextSelectionBoss,
    // kTableSelectionBoss) while its kind is active; referenced; null otherwise.
    virtual IPMUnknown* QueryConcreteSelection(ClassID kind) const = 0;
};

class ILayoutSelectionSuite : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTSELECTIONSUITE;
    // The items become the selection (the two arguments say how: replacing, scrolling;
    // this host always replaces and never scrolls).
    virtual void SelectPageItems(const UIDList& items, int32_t selectionMode, int32_t scrollMode) = 0;
};

class ITextSelectionSuite : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTSELECTIONSUITE;
    // The range [start, end) of the story becomes the selection; the two arguments as above.
    virtual void SetTextSelection(const UIDRef& story, int32_t start, int32_t end, int32_t selectionMode,
                                  int32_t scrollMode) = 0;
};

class IToolBoxUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITOOLBOXUTILS;
    // The tool active for the tool type; the selection tool until another is made active.
    virtual ClassID GetActiveTool(ClassID toolType) const = 0;
    // The host's tool of the class; false when it has none.
    virtual bool HasTool(ClassID tool) const = 0;
    // The kind of a tool (kLayoutManipulationToolKind, kTextToolKind); -1 for no tool.
    virtual int32_t GetToolKind(ClassID tool) const = 0;
    // False, with nothing changed, for a tool the host does not have.
    virtual bool SetActiveTool(ClassID toolType, ClassID tool) = 0;
};

class ObjectModel;
// Adds the selection, its suites and the tool box to the utilities object, with the concrete
// selections and the integrator target (ISelectionTargets.h).
void RegisterSelectionClasses(ObjectModel& model);
