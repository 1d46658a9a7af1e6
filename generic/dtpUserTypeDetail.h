#pragma once

// A server user type (an object type as the server's users define it): its id and name, the
// user types allowed as its children and the attributes valid for it. The identifier is used
// by the foundation too (price-part attribute identifiers are built from it).
//
// dtpAttribID.h needs dtpUserTypeDetail::ID while the detail holds attribute identifiers, so
// the detail keeps its attribute list as a vector of a type declared here only; every member
// that touches the list is defined out of line, and dtpAttribID.h is included after the class
// so that users of the detail get the complete attribute identifier.

#include "generic/dtpDB_ID.h"
#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>
#include <vector>

class dtpAttribID;

class dtpUserTypeDetail : public dtpServiceResult {
public:
    class ID : public dtpDB_ID {
    public:
        using dtpDB_ID::dtpDB_ID;

        // "varel.normalattribute": the server's plain attribute type.
        static ID createAttributeType();
        // "Term-list user-type root": the root of the commercial term lists.
        static ID createCommercialTermRoot();
    };

    // A user type's id and name.
    class Info {
    public:
        Info() = default;
        Info(const ID& typeID, const std::wstring& typeName) : id(typeID), name(typeName) {}

        ID id;
        std::wstring name;
    };

    // The given status and empty members.
    explicit dtpUserTypeDetail(const std::wstring& statusText = std::wstring());
    dtpUserTypeDetail(const dtpUserTypeDetail& other);
    dtpUserTypeDetail(dtpUserTypeDetail&& other);
    dtpUserTypeDetail& operator=(const dtpUserTypeDetail& other);
    dtpUserTypeDetail& operator=(dtpUserTypeDetail&& other);
    ~dtpUserTypeDetail();

    // The text of toString, in wide output.
    void dump(FILE* stream) const override;
    // "dtpUserTypeDetail(<status>, <id>, <name>", then one line "   <id>, <name>" per child and
    // one line "   <attribute id>" per valid attribute, then ")"; every line but the last ends
    // with a line break.
    std::wstring toString() const override;

    Info info;
    // In answer order.
    std::vector<Info> children;
    // In answer order.
    std::vector<dtpAttribID> validAttributes;
};

#include "generic/dtpAttribID.h"
