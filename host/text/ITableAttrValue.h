#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A table attribute is an object of its attribute class carrying one value: a number or
// flag (ITableAttrInt: auto-grow, keep with next, vertical justification, writing
// direction, stroke order), a length or angle (ITableAttrReal: row height, insets,
// rotation) or a swatch (ITableAttrUID: fill).
class ITableAttrInt : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEATTRINT;
    virtual int32_t Get() const = 0;
    virtual void Set(int32_t value) = 0;
};
class ITableAttrReal : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEATTRREAL;
    virtual double Get() const = 0;
    virtual void Set(double value) = 0;
};
class ITableAttrUID : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEATTRUID;
    virtual UID Get() const = 0;
    virtual void Set(UID value) = 0;
};

// Attributes to apply, each an attribute object.
class AttributeBossList {
public:
    // Keeps a reference to the attribute.
    void ApplyAttribute(IPMUnknown* attribute) {
        if (attribute) {
            attribute->AddRef();
            fAttributes.emplace_back(attribute);
        }
    }
    int32_t CountBosses() const { return static_cast<int32_t>(fAttributes.size()); }
    const std::vector<InterfacePtr<IPMUnknown>>& GetAttributes() const { return fAttributes; }

    // An attribute's class and value; none for an object that is no table attribute.
    static std::optional<std::pair<ClassID, double>> ReadAttribute(const IPMUnknown* attribute);

private:
    std::vector<InterfacePtr<IPMUnknown>> fAttributes;
};

namespace TableAttributes {
// A new attribute object of the class with the value (null for a class that is no table
// attribute); the caller holds the reference.
IPMUnknown* Make(ClassID attribute, double value);
}  // namespace TableAttributes
