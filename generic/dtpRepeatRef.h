#pragma once

// A text repeated for every object of a server list ("KARNREPEAT"): the objects under the
// children source of the tag's object, filtered by a node filter. Each copy of the template
// is a "KARNOBJ" element bound to one object, and every tag inside a copy takes that object.
// The first, odd, even and last copies may get paragraph styles. On first placement the
// template is expanded; later updates match the copies to the current list, rebind, add and
// delete them. A repeat whose list runs empty keeps its template in "DELT" until the list has
// objects again.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpVersionedRef.h"

#include <string>
#include <vector>

class dtpPlaceData;

class dtpRepeatRef : public dtpVersionedRef {
public:
    static const std::wstring ELEMENTNAME;      // "KARNREPEAT"
    static const std::wstring OBJ_KEY;          // "O"
    static const std::wstring OBJTYPE_KEY;      // "OT"
    static const std::wstring NODE_FILTER_KEY;  // "NF"
    static const std::wstring REPEAT_SEP_KEY;   // "RS"
    static const std::wstring LINE1_KEY;        // "L1S"
    static const std::wstring ODDLINE_KEY;      // "OLS"
    static const std::wstring EVENLINE_KEY;     // "ELS"
    static const std::wstring OLASTLINE_KEY;    // "LLOS"
    static const std::wstring ELASTLINE_KEY;    // "LLES"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    dtpRepeatRef(const dtpXMLElement& element, dtpRef* parent);
    // The request's separator, line styles and node filter; empty values leave their keys out.
    dtpRepeatRef(const dtpPlaceData& place, dtpRef* parent);
    ~dtpRepeatRef() override = default;

    // Hands the nested tags to the walk in progress; a repeat never forwards to its parent.
    void moveThruChild(TextIterator& iterator, dtpPageItemText* frame, dtpRef& nested, long start,
                       long end) override;
    dtpPlaceData getAsDtpPlaceData() override;
    // The open tag.
    std::wstring getTag() override;
    bool setObjectInfo(const dtpKARNObjectRef& object) override;
    dtpKARNObjectRef getObjectRef() const override;
    // Expands the literal template, or matches the copies to the list; kept in its own source.
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    // The list read, with the reads of the nested tags below it and without their objects.
    void addDBQueryTo(dtpQueryHolder& holder, TextIterator& iterator, dtpPageItemText* frame, bool nested) override;
    // One repeat-area record with the objects of the copies.
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool skip) override;
    bool isValid() const override;

    std::wstring getTagEnd() const;
    // The paragraph style of the copy at the zero-based row when lastRow is the last copy's.
    const std::wstring& getStyleForRow(unsigned long row, unsigned long lastRow) const;
    // The node filter, the legacy name mapped.
    std::wstring getNodeFilter() const;
    // Fills the object list from the retrieval caches; empty without an object.
    void getObjectList(const std::wstring& plannedPageId);
    const std::vector<dtpObjectDetail>& getObjects() const { return fObjects; }
    // Rebinds the copy tags of the range to the object and processes them.
    void setObjectOnRange(TextIterator& iterator, long start, long end, dtpPageItemText& frame,
                          const dtpKARNObjectRef& object);

private:
    // The planned page of the frame's last placement.
    static std::wstring getPlan(const dtpPageItemText* frame);
    void expandTemplate(TextIterator& iterator, dtpPageItemText* frame);
    void matchCopies(long location, long contentStart, long contentEnd, dtpPageItemText* frame);
    // Puts the kept template back as tag text and expands it; false when nothing was kept.
    bool restoreTemplate(TextIterator& iterator, dtpPageItemText* frame, long location);

    std::vector<dtpObjectDetail> fObjects;
};
