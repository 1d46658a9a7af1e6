#pragma once

// What the program writes to the server's object-write service: the object to create or change
// (with its parent), its new attribute values, values of further objects, and when a document
// or pages are saved, the document file and one page detail per saved page with its placed
// objects and continuation-note settings. The service's answer comes back in the same form.

#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpServiceResult.h"
#include "generic/dtpWorkspaceID.h"

#include <cstdint>
#include <string>
#include <vector>

class dtpObjectWriteDetail : public dtpServiceResult {
public:
    // One attribute value to write, and the server's result code for it in the answer.
    class Attrib {
    public:
        // The outcome of one written line; the server sets 0-4, a refused record is 99. A record
        // whose answer was lost and whose values the server does not show (yet) is 98: the
        // server may have stored it. A chosen edit of a value that another frame's different
        // edit, chosen first, is written in place of is 97: it is not sent. An edit of a value a
        // version holds of its own, which a write cannot name, is 96: it is never offered or sent;
        // so is an edit of a value the server derives (a price in a currency, a price entry), 95.
        enum WriteResult : int {
            Written = 0,
            ValueError = 1,
            AttributeError = 2,
            ValidationError = 3,
            PermissionError = 4,
            NotWrittenDerivedValue = 95,
            NotWrittenVersionValue = 96,
            NotWrittenOtherEdit = 97,
            Unconfirmed = 98,
            SystemError = 99,
        };

        dtpAttribID attribID;
        std::vector<std::wstring> values;
        int result = 0;
    };

    // Values of a further object.
    class AdditionalWrites {
    public:
        std::vector<Attrib> attributes;
        dtpKARNObjectRef object;
    };

    class AutopageSection {
    public:
        std::wstring sectionID;
        int nthInSection = 0;

        bool operator==(const AutopageSection&) const = default;
    };

    // One object placed on a saved page. Equal when the object and its sections, in order,
    // are equal.
    class PlacedObjectDetail {
    public:
        dtpKARNObjectRef item;
        std::vector<AutopageSection> autopageSections;

        bool operator==(const PlacedObjectDetail&) const = default;
    };

    // One continuation note on a saved page: the edges of its frame (bottom before right).
    class NoteSetting {
    public:
        double left = 0;
        double top = 0;
        double bottom = 0;
        double right = 0;
        std::wstring noteID;
        bool status = false;
        std::wstring newText;
    };

    class PageDetail {
    public:
        std::vector<Attrib> attributes;
        // Sent base64-encoded; left out when empty.
        std::vector<std::uint8_t> content;
        std::vector<PlacedObjectDetail> placedItems;
        std::wstring versionObjectID;
        std::wstring plannedPageObjectID;
        std::vector<NoteSetting> noteSettings;
    };

    // The program builds every write record with an empty status: it is no success until
    // an answer fills it.
    explicit dtpObjectWriteDetail(const wchar_t* statusText) : dtpServiceResult(statusText ? statusText : L"") {}

    dtpWorkspaceID workspace;
    dtpContextID context;
    // Its id is left out of the record when empty.
    dtpKARNObjectRef object;
    std::wstring name;
    std::vector<PageDetail> pages;
    std::vector<AdditionalWrites> additionalWrites;
    std::vector<Attrib> attributes;
    // Left out of the record when empty.
    dtpKARNObjectRef parent;
    // Uploaded before the record is sent; the record carries the path the server answers.
    std::vector<std::uint8_t> document;
    bool renameExisting = false;
    std::wstring beforePageInternalID;
    std::wstring currentRevision;
    bool canWriteInheritedAttribute = false;
};
