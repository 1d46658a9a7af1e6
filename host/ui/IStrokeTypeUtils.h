#pragma once

// The host's stroke types (solid, dashed, wavy, ...) as the user interface offers them: the
// list of a context's stroke types, each named, with the class that strokes it and the UID of
// the stroke style behind it (none for the host's own types), and the drop-downs that let a
// person choose one. A list it filled keeps its stroke types until it is released.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/core/TypedID.h"
#include "host/db/UID.h"

#include <cstdint>
#include <map>
#include <vector>

class IActiveContext;
class IControlView;

inline constexpr PMIID IID_ISTROKETYPEUTILS{0x2E8};
inline constexpr ImplementationID kStrokeTypeUtilsImpl{0x1FA0};

// The class of the solid stroke, the default of a new rule.
inline constexpr ClassID kSolidStrokeTypeClass{0x5A29};

struct StrokeTypeInfo {
    PMString name;
    ClassID strokeClass;
    UID uid = kInvalidUID;
};

class IStrokeTypeUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTROKETYPEUTILS;

    // The stroke types offered in the context, in list order. The stand-in has no document
    // stroke styles: every context offers the host's own types, none with a UID.
    virtual std::vector<StrokeTypeInfo> GetStrokeTypes(IActiveContext* context) const = 0;
    // Fills the drop-down with the names of the context's stroke types and selects, without
    // telling its observers, the one of that class and UID; none when no type matches. False
    // when the widget is no drop-down.
    virtual bool FillStrokeTypeList(IControlView* list, IActiveContext* context, ClassID strokeClass,
                                    UID uid = kInvalidUID) = 0;
    // The class and UID of the stroke type chosen in a list it filled; false, leaving both,
    // when none is chosen or the list was not filled (or was released).
    virtual bool GetSelectedStrokeType(const IControlView* list, ClassID& strokeClass, UID& uid) const = 0;
    // Empties the list and lets go of its stroke types.
    virtual void ReleaseStrokeTypeList(IControlView* list) = 0;
    // How many lists hold stroke types now: filled and not released.
    virtual int32_t CountFilledLists() const = 0;
};

class StrokeTypeUtils : public HostImpl<IStrokeTypeUtils> {
public:
    using HostImpl<IStrokeTypeUtils>::HostImpl;

    std::vector<StrokeTypeInfo> GetStrokeTypes(IActiveContext* context) const override;
    bool FillStrokeTypeList(IControlView* list, IActiveContext* context, ClassID strokeClass, UID uid) override;
    bool GetSelectedStrokeType(const IControlView* list, ClassID& strokeClass, UID& uid) const override;
    void ReleaseStrokeTypeList(IControlView* list) override;
    int32_t CountFilledLists() const override { return static_cast<int32_t>(fFilled.size()); }

private:
    // Keyed by the widget only to find its entries again: never reached through the key.
    std::map<const IControlView*, std::vector<StrokeTypeInfo>> fFilled;
};
