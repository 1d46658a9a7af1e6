#pragma once

// The shared layer of the host's text adapters: what works on a story through the host text
// model alone, and the fixed answers of the slots a concrete adapter does not override. It
// holds no data; it reaches its story only through the slots its subclasses implement.

#include "generic/dtpPageItemTextHelper.h"
#include "host/db/UID.h"
#include "host/text/XMLReference.h"

#include <string>

class IIDXMLElement;
class IWorkspace;

// The extra width a paragraph of [start, end) needs beside its text: its indents, or for a
// list item the position its text starts at (inKARNPageItemBaseTextHelperSpace.cpp).
double getParaIndents(ITextModel* model, int start, int end);

class inKARNPageItemBaseTextHelper : public dtpPageItemTextHelper {
public:
    // Forms of the paragraph-style tag of the host's tagged text.
    static constexpr const wchar_t* kParaStyleTag = L"<pstyle:";
    static constexpr const wchar_t* kLongParaStyleTag = L"<ParaStyle:";

    // Binding and fixed answers (inKARNPageItemBaseTextHelper.cpp).
    void resetPageItemTableModelIDData(const dtpPageItemIDData& identity) override;
    int getOversetState() const override;
    void setLockState(bool locked) override;
    bool isLocked() const override;
    bool isRightToLeft() const override;
    UIDRef getFrameUIDRef() const override;
    UIDRef getTableModelUIDRef() const override;
    XMLReference getFrameXMLReference() const override;

    // Story editing (inKARNPageItemBaseTextHelperEditing.cpp).
    bool insertText(const std::wstring& text, long index, bool plain) override;
    bool replaceText(const std::wstring& text, long start, long end) override;
    bool duplicateText(long start, long end, long at) override;
    void adjustRangeForDelete(long start, long end) override;
    bool deleteText(long start, long end) override;
    void copyRangeInto(dtpPageItemTextHelper* target, long start, long end, long at) override;
    // Applies the style to the paragraph at the index; true with nothing done for the
    // invalid UID.
    static bool setParaStyle(ITextModel* story, long index, UID style);

    // The tagged-text import through a placeholder (inKARNPageItemBaseTextHelperImport.cpp).
    // length receives the length of what was inserted; an empty text leaves it untouched.
    bool textImportSequence(long index, const std::wstring& text, bool plain, unsigned long& length);

    // Reading text back (inKARNPageItemBaseTextHelperExport.cpp).
    std::wstring getText(int start, int end, bool formatted) override;
    std::wstring getRawText(int start, int end) override;
    void appendFormattedTag(std::wstring& text, const std::wstring& value, int index, int unused) override;
    void removeUnwantedFormatting(std::wstring& text, bool strip) override;
    std::wstring getWritebackText(long start, long end, const std::wstring& context) override;
    std::wstring stringToKARN(const std::wstring& text, const std::wstring& context) override;
    std::wstring placedValueToKARN(const std::wstring& placed, const std::wstring& context) override;
    bool showsPlacedValue(const std::wstring& page, const std::wstring& placed) const override;
    std::vector<std::pair<long, long>> getExportableRanges(long start, long end) override;
    // The tagged-text export of [start, end) of the story, beginning "<UNICODE-MAC>"; empty
    // on failure. The caller has set the export preferences.
    static std::wstring getFormattedText(const UIDRef& story, long start, long end);
    // The tagged-text formatting in force at the index, around a marker word inserted and
    // removed again; false when the marker cannot be found in the export.
    bool getTagFormatting(int index, int unused, std::wstring& before, std::wstring& after, bool strip);

    // Paragraph styles and the unescaped-character search (inKARNPageItemBaseTextHelperStyles.cpp).
    // The paragraph style of that name in the workspace, created when missing; the invalid
    // UID when it neither exists nor can be made.
    static UID getStyleUID(const std::wstring& name, IWorkspace* workspace);
    // The first occurrence of the character at or after start that no backslash escapes;
    // std::wstring::npos when none.
    static size_t findNonEscapedChar(const std::wstring& text, wchar_t character, size_t start);

    // Space used by the text (inKARNPageItemBaseTextHelperSpace.cpp).
    double getUsedWidth() const override;
    double getUsedHeight() const override;
    double getFrameWidth() const override;
    std::vector<dtpSpaceUsageModel::Rectangle> getSpaceUsage(long from, long to) const override;
    bool canModify() const override;
    long getLastShownTextIndex() const override;

    // Tables inside the text (inKARNPageItemBaseTextHelperTables.cpp).
    std::unique_ptr<dtpPageItemTable> insertTableFragment(const dtpTable& table, const dtpXMLElement& tag, long index,
                                                          unsigned long endRow, bool wholeTable,
                                                          int strokeOrder) override;
    long deleteTable() override;
    long deleteTables(const std::vector<dtpPageItemTable*>& tables) override;
    void replaceTable(const std::wstring& text) override;
    void convertTableUnit(dtpTable::Dimension& dimension) override;

    // Tagging ranges of text (inKARNPageItemBaseTextHelperTagging.cpp).
    bool insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long index) override;
    bool modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long start, long end) override;
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override;
    bool markRange(const dtpXMLElement& tag, long start, long end) override;
    long updateTagging(const dtpXMLElement& tag, long index) override;
    void addBreakChar(unsigned long index, BreakType type) override;
    // The full form: by tag name when tagReference is the null reference, else by the UID of
    // the tag it names; under the parent element.
    bool markRange(const UIDRef& tagReference, const dtpXMLElement& tag, long start, long end,
                   const XMLReference& parent, bool flag);
    // Makes the element's attributes exactly the tag's.
    static void setElemAttributes(IIDXMLElement* element, const dtpXMLElement& tag);

    // The range as the story is composed now, even while a range is kept for the caller's walk.
    virtual void getComposedTextRange(long& start, long& end, long& storyEnd) const {
        getTextRange(start, end, storyEnd);
    }

protected:
    // The story's last index, as getTextRange gives it.
    virtual long getStoryLastIndex() const;
};
