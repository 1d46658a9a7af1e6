#pragma once

// The tag that places one attribute group of a server object in a story ("KARNGROUP"): a list
// of parts ("KARNAGOBJ"), one per attribute of the group, each a copy of the designer's
// template text, with the separator "RS" between neighbours. The group reads the whole group
// at once, with every attribute that a tag inside it refers to; the tags inside its parts
// never read on their own. Processing (expanding the template, matching, adding and trimming
// parts, hiding an empty group) is kept in its own source file.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpVersionedRef.h"

#include <set>
#include <string>

class dtpAttributeGroupValue;
class dtpContextID;
class dtpFrameUpdateDataManipulator;
class dtpPageItemText;
class dtpPlaceData;
class dtpQueryHolder;
class dtpWorkspaceID;

class dtpAttributeGroupRef : public dtpVersionedRef {
public:
    static const std::wstring ELEMENTNAME;     // "KARNGROUP"
    static const std::wstring TAG_END;         // "/>"
    static const std::wstring OBJ_KEY;         // "O"
    static const std::wstring OBJTYPE_KEY;     // "OT"
    static const std::wstring GROUP_KEY;       // "AG"
    static const std::wstring REPEAT_SEP_KEY;  // "RS"
    static const std::wstring ATTRIB_KEY;      // "A", written onto a part that is rebound

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    dtpAttributeGroupRef(const dtpXMLElement& element, dtpRef* parent);
    // The request's current object and attribute-group identifier with its separator.
    dtpAttributeGroupRef(const dtpPlaceData& place, dtpRef* parent);
    dtpAttributeGroupRef(const dtpAttributeGroupRef&) = default;
    dtpAttributeGroupRef& operator=(const dtpAttributeGroupRef&) = default;
    ~dtpAttributeGroupRef() override = default;

    // A group never hands its nested tags to its parent: it collects their attributes and,
    // in the comparison walk only, lets them report.
    void moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start,
                       long end) override;
    dtpPlaceData getAsDtpPlaceData() override;
    // The open tag directly followed by the close tag; the parts are never written.
    std::wstring getTag() override;
    // "AG" as the identifier, nothing else.
    dtpAttribID getAttribID() const override;
    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    // The apply walk; kept in its own source file.
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool unused) override;
    void addPlacedObjects(std::set<dtpKARNObjectRef>& placed, TextIterator& iterator,
                          dtpPageItemText* frame) override;
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool skip) override;
    // An attribute group is enough; the version keys are not required.
    bool isValid() const override;

    // The group's values through the retrieval caches; unchanged without "AG".
    void getValue(dtpAttributeGroupValue& value, dtpPageItemText* frame) const;
    // Empty, without a call, for an empty object or group.
    static dtpAttributeGroupValue getAttributeGroupValue(const dtpContextID& context,
                                                         const dtpWorkspaceID& workspace,
                                                         const dtpKARNObjectRef& object, const dtpAttribID& group,
                                                         const std::wstring& versionObject);
    // Walks every tag nested in the group on a working copy of the frame and collects the
    // attributes they refer to.
    void readMetaAttributes(TextIterator& iterator, dtpPageItemText* frame);

    // A group without attributes: hidden with its surroundings, back to text, or re-tagged.
    void handleUnresolved(TextIterator& iterator, dtpPageItemText* frame, long location, long endLocation,
                          bool changed, dtpUpdateCounts::UpdateType type);
    // Rebinds the tags of the range (its part) to the attribute and processes them.
    void setAttribOnRange(TextIterator& iterator, long start, long end, dtpPageItemText& frame,
                          const std::wstring& attribute);

    const std::set<dtpAttribID>& getPlacedAttributes() const { return fPlacedAttributes; }
    const std::set<dtpAttribID>& getMetaAttributes() const { return fMetaAttributes; }

private:
    // Adds the group read to the holder with the meta attributes.
    void addGroupRead(dtpQueryHolder& holder, const dtpPageItemText* frame) const;
    // Brings the placed parts in line with the group's attributes (element form).
    void matchParts(const dtpAttributeGroupValue& value, dtpPageItemText& frame, long contentStart,
                    long contentEnd);
    // The text a hidden group keeps: its tag, and of each part only the text and value tags.
    std::wstring keptGroupText(dtpPageItemText& frame, long location, long endLocation);

    // The attributes the parts show, reported to the comparison.
    std::set<dtpAttribID> fPlacedAttributes;
    // Every attribute a tag inside the group refers to, read with the group.
    std::set<dtpAttribID> fMetaAttributes;
};
