#pragma once

// Conditional text ("KARNCOND"): text with tags in it that stays in the story only while the
// tags resolve. A failing condition takes its text, with the surroundings "DB" and "DA" name,
// out of the story into "DELT" and leaves its element in place, empty or showing the fail
// text; when it holds again the text comes back. Only "RA" makes a condition fail: without
// it the text always stays.

#include "generic/dtpRef.h"

#include <string>

class dtpPlaceData;

class dtpCondRef : public dtpRef {
public:
    static const std::wstring ELEMENTNAME;      // "KARNCOND"
    static const std::wstring REQUIRE_ALL_KEY;  // "RA"

    static const std::wstring& getRefElementName() { return ELEMENTNAME; }

    dtpCondRef(const dtpXMLElement& element, dtpRef* parent);
    // Without parent: the request's fail text, delete counts and require-all flag.
    explicit dtpCondRef(const dtpPlaceData& place);
    ~dtpCondRef() override = default;

    // With "RA" a nested tag that does not resolve makes the condition fail.
    void handleEmbeddedRef(std::unique_ptr<dtpRef>& nested, TextIterator& iterator, dtpPageItemText* frame,
                           bool leftOut) override;
    // The tags kept in "DELT" around the content; none for a condition met as tag text.
    std::wstring getOpenTagText() override;
    std::wstring getCloseTagText() override;
    dtpPlaceData getAsDtpPlaceData() override;
    // The open tag.
    std::wstring getTag() override;
    void process(TextIterator& iterator, dtpPageItemText* frame, bool flag) override;
    // A hidden condition reports the object its hidden tags share; a shown one its nested tags.
    void getUpdateData(dtpFrameUpdateDataManipulator& manipulator, dtpQueryHolder& holder, TextIterator& iterator,
                       dtpPageItemText* frame, long location, bool skip) override;
    bool isValid() const override;
    // True while every hidden tag still reads an empty server value.
    bool compareUpdateDataWithDB(const TextIterator& iterator, const dtpPageItemText* frame,
                                 dtpFrameUpdateData::UpdateData& data) override;

    bool isRequireAll() const;
    bool isTextualForm() const { return fTextualForm; }

private:
    // Takes the failed condition's text out of the story into "DELT".
    void hide(TextIterator& iterator, dtpPageItemText& frame, long location, long contentStart);

    bool fTextualForm = false;
};
