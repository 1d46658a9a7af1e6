#pragma once

// Prepares server text, already in the host's tagged-text language and escaped for import,
// for the placeholder import of a text adapter: rewrites it into a form the host's import
// accepts, finds or makes the paragraph styles it names, and builds the text to import from
// the export of the placeholder character. Lives for one import.

#include "host/core/InterfacePtr.h"
#include "host/db/UID.h"
#include "host/db/UIDRef.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IDocument;
class IPMUnknown;
class IWorkspace;

class TaggedStringMerge {
public:
    // Making the merge already makes the missing paragraph styles of the text.
    TaggedStringMerge(const std::wstring& serverText, IPMUnknown* story);
    ~TaggedStringMerge();
    TaggedStringMerge(const TaggedStringMerge&) = delete;
    TaggedStringMerge& operator=(const TaggedStringMerge&) = delete;

    // The text to import, built from the tagged-text export of the placeholder's "x".
    std::wstring getMergeInto(const std::wstring& exported);

    // The style of a paragraph-style tag at index 0 of the text; invalid when none.
    UID getFirstParaStyle() const;
    // The style of the last paragraph-style tag after the text's last return that does not
    // end the text; invalid when none.
    UID getLastParaStyle() const;

    // The server text as rewritten for the import.
    const std::wstring& getAdditionText() const;

    // Flattens nested tags of one kind; leaves the text as it is when it cannot.
    static void checkTextForStyleTagFaults(std::wstring& text);

    // The pure steps of the merge.
    // A tag value as tags and style definitions write it: character codes "<0xXXXX>" become
    // their characters (the group separator U+E00B becomes "\:"), escapes are undone.
    static std::wstring getApplyStyleName(const std::wstring& taggedValue);
    // A tag value as the plain style name a lookup needs: as above, U+E00B kept.
    static std::wstring styleNameFromTaggedForm(const std::wstring& taggedValue);
    // A hyperlink destination name with its key, cut to at most 292 characters.
    static std::wstring getHyperLinkURL(const std::wstring& name, int32_t key);
    // Whether the text from the position reaches a paragraph-style tag before a return;
    // skipFirstCR passes over a return at the position.
    static bool startsWithParaStyle(const std::wstring& text, size_t position, bool skipFirstCR);
    // The export header without its paragraph-style definitions, each through its line end.
    static void processHeaderParaStyles(std::wstring& header, const std::wstring& lineEnd);
    // The export header without its bookmark definitions.
    static void removeBookmarks(std::wstring& header);

private:
    struct State;

    void processAdditionTxt(const std::wstring& serverText);
    bool handleHyperlink(size_t index, const std::wstring& text, size_t& position);
    void handleAdditionParaStyle(size_t index, const std::wstring& value, bool notAtEnd);
    bool clearAppliedParaStyles();

    std::unique_ptr<State> fState;
};

// Deletes the temporary story of an import when the import stage ends; a failed delete turns
// the caller's result false.
class deletePageItemOnDestruct {
public:
    deletePageItemOnDestruct(const UIDRef& item, bool* result) : fItem(item), fResult(result) {}
    ~deletePageItemOnDestruct();
    deletePageItemOnDestruct(const deletePageItemOnDestruct&) = delete;
    deletePageItemOnDestruct& operator=(const deletePageItemOnDestruct&) = delete;

private:
    UIDRef fItem;
    bool* fResult;
};
