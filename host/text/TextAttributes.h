#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"

#include <map>
#include <optional>

class IPMStream;

// Attribute values of text, each attribute class with a number: a point size, an indent,
// a break mode, a hyperlink's key. Kept in class order, so equal sets compare equal.
class TextAttributes {
public:
    using Map = std::map<ClassID, double>;

    TextAttributes() = default;
    explicit TextAttributes(Map values) : fValues(std::move(values)) {}

    std::optional<double> Get(ClassID attr) const;
    bool Has(ClassID attr) const { return fValues.contains(attr); }
    void Set(ClassID attr, double value) { fValues[attr] = value; }
    void Remove(ClassID attr) { fValues.erase(attr); }
    // The other's values replace or join these.
    void Merge(const TextAttributes& other);
    bool IsEmpty() const { return fValues.empty(); }
    const Map& GetValues() const { return fValues; }

    // Non-finite values are dropped when read.
    void ReadWrite(IPMStream* stream);

    friend bool operator==(const TextAttributes&, const TextAttributes&) = default;

private:
    Map fValues;
};

// The formatting of a paragraph or of a run of characters: a style and the attributes set
// over it. The invalid UID stands for the root style of its kind.
struct TextFormat {
    UID style;
    TextAttributes overrides;

    void ReadWrite(IPMStream* stream);
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};
