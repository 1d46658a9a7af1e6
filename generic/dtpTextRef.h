#pragma once

// The tag that binds a range of story text to the value of one attribute of one server
// object ("KARNREF"). It holds no state of its own beyond the element's keys: the object
// ("O", "OT"), the attribute identifier spelled by its identifier keys, the separator between
// several values ("RS"), the text last written into the range ("PV") and the target of a
// reference ("TO", "TOT").

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionedRef.h"
#include "generic/dtpWorkspaceID.h"
#include "generic/dtpXMLElement.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class dtpFrameUpdateDataManipulator;
class dtpPageItem;
class dtpPageItemText;
class dtpPlaceData;
class dtpQueryHolder;

class dtpTextRef : public dtpVersionedRef {
public:
    static const std::wstring ELEMENTNAME;           // "KARNREF"
    static const std::wstring ATTRREF_KEY;           // "AR"
    static const std::wstring OBJ_KEY;               // "O"
    static const std::wstring OBJTYPE_KEY;           // "OT"
    static const std::wstring REPEAT_SEP_KEY;        // "RS"
    static const std::wstring PLACEDVALUE_KEY;       // "PV"
    static const std::wstring TARGET_OBJECT_ID;      // "TO"
    static const std::wstring TARGET_OBJECTTYPE_ID;  // "TOT"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    // An empty tag named "KARNREF".
    explicit dtpTextRef(dtpRef* parent = nullptr);
    // The tag as read from the story; a legacy price identifier becomes "Price" with its term
    // property.
    explicit dtpTextRef(const dtpXMLElement& element, dtpRef* parent = nullptr);
    // The tag for the current item of a place request.
    dtpTextRef(const dtpPlaceData& place, dtpRef* parent);
    dtpTextRef(const dtpTextRef&) = default;
    dtpTextRef& operator=(const dtpTextRef&) = default;
    ~dtpTextRef() override = default;

    // Takes a key: the escape conversion of that key's value, or the start text of the
    // "multisep" conversion when that is empty.
    std::wstring getConvertedRepeatText(const std::wstring& key) const override;
    // The text the value shows: its parts joined by the tag's repeat separator. A value of one
    // part needs no separator and asks for none; none when the conversion table that supplies
    // the separator could not be read (parts glued together are not the server's value).
    std::optional<std::wstring> valueText(const dtpAttributeValue& value) const;
    dtpPlaceData getAsDtpPlaceData() override;
    dtpAttribID getAttribID() const override;
    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    // The apply walk of the tag; kept in its own source file.
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool nested) override;
    void addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator,
                          dtpPageItemText* frame) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool writeBack) override;
    bool canWriteback() const override;
    // Whether the value is one the server derives (a price in a currency, a price entry) that a
    // write-back cannot store, and would write back but for that.
    bool isDerivedValue() const;
    std::vector<std::wstring> getValueArrayFromString(const std::wstring& text) override;
    bool willResolve(dtpPageItemText* frame) override;
    // An attribute is enough; the version keys are not required.
    bool isValid() const override;
    std::wstring getPlacedValue() const override;

    // The identifier without a transformation that is not valid in the tag's context.
    dtpAttribID getValidatedAttribID() const;
    void setAttribID(const dtpAttribID& attribID);
    // A value counts as resolved when it has a text that is not empty or an asset reference:
    // assets alone are placed as images.
    static bool isResolvedValue(const dtpAttributeValue& value);
    // The tag's value as the frame resolves it.
    dtpAttributeValue getAttributeValue(dtpPageItemText* frame) const;
    // The value from the retrieval caches; the item is not used.
    static dtpAttributeValue getAttributeValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                               const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                               const std::wstring& version, const std::wstring& plan,
                                               dtpPageItem* item);
    // The value as one text, the fail text when empty; digest form for the export data.
    static std::wstring getValue(const dtpContextID& context, const dtpWorkspaceID& workspace,
                                 const dtpKARNObjectRef& object, const dtpAttribID& attribID,
                                 const std::wstring& version, const std::wstring& separator,
                                 const std::wstring& failText, const std::wstring& plan);
    // "PV" = the text (its digest form for the export data).
    void setContent(const std::wstring& text);
    // Re-addresses the tag to the reference of the template section the frame belongs to;
    // true whenever the frame belongs to one.
    bool adaptToTemplateSection(const dtpPageItemText* frame);

private:
    // The planned-page identifier ("PL") of the frame's last placement; empty without frame.
    static std::wstring getPlan(const dtpPageItemText* frame);
    dtpAttributeValue getKeyletterValue(dtpPageItemText* frame, const dtpAttribID& attribID) const;
    // The name the plan gives the variant of the version: the client reads it from the planned
    // page, no server attribute holds it.
    static dtpAttributeValue getVariantInfoValue(const dtpContextID& context, const std::wstring& version,
                                                 const std::wstring& plan, const dtpAttribID& attribID);
};

// The MD5 digest of the value's UTF-8 bytes as 32 lower-case hexadecimal digits followed by
// the value; the value alone when the digest cannot be made.
std::wstring getMD5Sum(const std::wstring& value);
