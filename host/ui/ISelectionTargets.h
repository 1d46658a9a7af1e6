#pragma once

// The concrete selections behind the selection manager (ISelection.h): one object for each
// kind of selection, layout (page items), text (a story range) and table (cells), each
// carrying the target of its kind and whatever suites the plug-ins add to its class. A kind
// is active while the selection holds it; a text range inside a table cell makes the text and
// the table selections active together; the text selection's table target then names that
// table (the null reference outside a table). The integrator target on the utilities object (the
// abstract selection) lists an interface of the active ones, and the selection manager tells
// the observers of its subject, and the selection extensions of the concrete selections,
// every change.

#include "host/core/IPMUnknown.h"
#include "host/core/TypedID.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <vector>

inline constexpr PMIID IID_ILAYOUTTARGET{0x17F};
inline constexpr PMIID IID_ITABLETARGET{0xB617};
inline constexpr PMIID IID_ISELECTIONEDITABILITY{0x28E};
inline constexpr PMIID IID_IINTEGRATORTARGET{0x19E};
inline constexpr PMIID IID_ISELECTIONEXTENSION{0x1FC0};

inline constexpr ClassID kLayoutSelectionBoss{0x1FC1};
inline constexpr ClassID kTextSelectionBoss{0x1FC2};
inline constexpr ClassID kTableSelectionBoss{0x1FC3};
inline constexpr ClassID kSelectionSubjectBoss{0x1FC4};

inline constexpr ImplementationID kLayoutTargetImpl{0x1FC5};
inline constexpr ImplementationID kSelectionTextTargetImpl{0x1FC6};
inline constexpr ImplementationID kTableTargetImpl{0x1FC7};
inline constexpr ImplementationID kSelectionEditabilityImpl{0x1FC8};
inline constexpr ImplementationID kIntegratorTargetImpl{0x1FC9};

// What the selection manager's subject sends, under the protocol IID_ISELECTIONMANAGER, after
// every change of the selection (also to nothing selected).
inline constexpr ClassID kSelectionChangedMessage{0x1FCA};

// Options of ILayoutTarget::GetUIDList: this host has no standoffs and selects no item of a
// locked parent apart, so both only say what the caller wants.
inline constexpr int32_t kStripStandoffs = 1;
inline constexpr int32_t kDontStripIfParentLocked = 2;

class ILayoutTarget : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILAYOUTTARGET;
    // The selected page items in the order they were selected.
    virtual UIDList GetUIDList(int32_t options) const = 0;
};

class ITableTarget : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLETARGET;
    // The table of the selection (kTableModelBoss); the null reference when none.
    virtual UIDRef GetModel() const = 0;
    // The selected cells: rows [top, bottom) and columns [left, right); all 0 for a text
    // range inside a cell.
    virtual void GetCells(int32_t& top, int32_t& left, int32_t& bottom, int32_t& right) const = 0;
};

// Whether the text selection may be changed: not while its story is locked against insertion.
class ISelectionEditability : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISELECTIONEDITABILITY;
    virtual int32_t IsEditable() const = 0;
};

// The abstract selection's view of the concrete ones.
class IIntegratorTarget : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINTEGRATORTARGET;
    // The interface of each active concrete selection that carries it, in the order layout,
    // text, table; referenced.
    virtual std::vector<InterfacePtr<IPMUnknown>> GetTarget(PMIID iid) const = 0;
};

// A plug-in's extension of a concrete selection, told of its selection's life and changes.
class ISelectionExtension : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISELECTIONEXTENSION;
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    // The selection changed (the host has no finer description than the message).
    virtual void SelectionChanged(ClassID message) = 0;
    virtual void SelectionAttributeChanged(ClassID message) = 0;
};
