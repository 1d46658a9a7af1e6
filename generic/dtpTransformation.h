#pragma once

#include "generic/dtpDB_ID.h"
#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>

// A value transformation that the server offers for attribute values (rounding, a currency,
// upper case, a thumbnail...). Attribute identifiers carry the transformation's identifier to
// name the transformation applied to their value.
class dtpTransformation : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;
    };

    // Empty status, identifier and name.
    dtpTransformation() : dtpServiceResult(std::wstring()) {}
    dtpTransformation(const std::wstring& statusText, const ID& transformationID,
                      const std::wstring& transformationName)
        : dtpServiceResult(statusText), id(transformationID), name(transformationName) {}

    // The text form through "%ls\n": the line ends twice.
    void dump(FILE* stream) const override;
    // "Transformation <id>, <name>" and a line end.
    std::wstring toString() const override;
    // By identifier, then by name: negative, 0 or positive.
    virtual int compare(const dtpTransformation& other) const;

    ID id;
    std::wstring name;
};

// The order of sorted transformation lists and sets: compare's.
inline bool operator<(const dtpTransformation& a, const dtpTransformation& b) { return a.compare(b) < 0; }
