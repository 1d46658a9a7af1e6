#pragma once

// A "karn://" link naming a server object: the kind of object (the item), then the context,
// workspace, version and object identifiers and the editor that shows it as query pairs:
//     karn://ITEM?key=value&key=value...
// Both plug-ins use it: the user interface reads and writes the links of its editor-link dialog
// and of workflow tasks, the logic plug-in writes the link it hands to the server's desktop
// client. In values a blank is written "+"; "%" and two hexadecimal digits stand for the
// character of that code. Keys other than the five named ones stay and are written back.

#include "generic/dtpContextID.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpWorkspaceID.h"

#include <map>
#include <string>
#include <vector>

class dtpKARNURL {
public:
    static const std::wstring STRUCTURE_EDITOR;    // "DTPStructureView"
    static const std::wstring PUBLICATION_EDITOR;  // "DTPPublicationView"
    // The keys of the named parameters.
    static const std::wstring CONTEXT_MARKER;    // "contextid"
    static const std::wstring WORKSPACE_MARKER;  // "workspaceid"
    static const std::wstring VERSION_MARKER;    // "versionid"
    static const std::wstring OBJECTID_MARKER;   // "id"
    static const std::wstring EDITOR_MARKER;     // "editor"

    dtpKARNURL() = default;
    // Parses a link. A text that does not start with "karn://", or has no "?", gives an empty
    // link (no item, no parameters).
    explicit dtpKARNURL(const std::wstring& text);

    // "karn://", and with an item: the item, "?" and the pairs in key order joined by "&",
    // each the key and, when its value is not empty, "=" and the stored value.
    std::wstring toString() const;
    // The same link with the listed keys' pairs in the given order, only those with a value,
    // "&" before each but none directly after the "?": the form the desktop client reads.
    std::wstring toString(const std::vector<std::wstring>& keyOrder) const;

    // Stores the pair with each blank of the value written "+", replacing a pair of the same
    // key; an empty value stores nothing.
    void addData(const std::wstring& key, const std::wstring& value);
    // The key's value with its percent escapes decoded; empty when absent.
    std::wstring getValue(const std::wstring& key) const;

    const std::wstring& getItem() const { return fItem; }
    void setItem(const std::wstring& item) { fItem = item; }

    dtpContextID getContextID() const;
    dtpWorkspaceID getWorkspaceID() const;
    // The object the item and "id" name: planned pages, documents, actual pages and the four
    // template items by their fixed types, any other item as the type of the same text with
    // its first character upper-cased.
    dtpKARNObjectRef getObjectRef() const;

    // The item that names objects of the reference's type: the inverse of getObjectRef for
    // every type (any other type with its first character lower-cased).
    static std::wstring itemForObjectType(const dtpKARNObjectRef& type);

    // The process-wide link of the editor-link dialog: empty at first use, gone at unload.
    static dtpKARNURL* uiURL();

private:
    std::wstring fItem;
    std::map<std::wstring, std::wstring> fParameters;
};
