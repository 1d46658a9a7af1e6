#pragma once

#include <cstddef>

// The logic plug-in's toolbox for host items: the generic page item of a host item, host XML
// elements to and from the program's own elements, the document of a host object, layers by
// name, where a new frame goes, the enclosing spline item, and host commands and error
// codes with their failures reported. Nothing is thrown; a missing host object is asserted
// and gives the operation's empty result.

#include "host/core/InterfacePtr.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <memory>
#include <string>

class ICommand;
class IDocument;
class IIDXMLElement;
class PMRect;
class dtpPageItem;
class dtpPageItemIDData;
class dtpXMLElement;

class inKARNLogicUtils {
public:
    inKARNLogicUtils() = delete;

    // The generic page item of the host item's kind, with its host adapters; none for the
    // null reference (silently) and for items of no known kind (logged).
    static std::unique_ptr<dtpPageItem> createPageItem(const UIDRef& item);
    // The null reference for the empty identity.
    static UIDRef getUIDRef(const dtpPageItemIDData& identity);

    // The host element's tag and attributes, not its children; an attribute with an empty
    // value is not kept. The target's children stay.
    static void assignElement(dtpXMLElement& target, const IIDXMLElement* element);
    static dtpXMLElement makeElement(const IIDXMLElement* element);
    // Makes the host element's attributes those of the source: deletes those the source
    // lacks or holds empty, then sets or creates the source's, leaving out those that already
    // hold their value. All changes go to the host as one command (none when nothing
    // changes); its failure is reported and changes nothing.
    static void setElementAttributes(IIDXMLElement* element, const dtpXMLElement& source);

    // The document root of the item's (or the object's) database; the null reference when
    // there is none.
    static UIDRef getDocumentUIDRef(const UIDRef& item);
    static UIDRef getDocumentUIDRef(const IPMUnknown* object);
    static InterfacePtr<IDocument> queryDocument(const UIDRef& item);
    static InterfacePtr<IDocument> queryDocument(const IPMUnknown* object);

    // The document layer of that name, made (shown, unlocked) when missing and asked for;
    // the invalid UID when there is none.
    static UID getLayerUID(const UIDRef& document, const std::wstring& name, bool create);
    // The spread whose bounds hold the rectangle's top-left corner (1e-8 tolerance): the
    // parent becomes its spread layer of the document layer and the rectangle turns from
    // pasteboard into the spread's coordinates. False, both unchanged, when no spread holds
    // it or a host object is missing.
    static bool getPageItemCreateData(UIDRef& parent, PMRect& rect, UID documentLayer, const UIDRef& document);
    // A text frame in the margin box of the document's first page, on its first layer (by
    // name; "Layer 1", made when missing, in a document without layers), listing each
    // distinct error the log collected once, one a line, in the order last logged. With a mark
    // (monitoredMark, taken when an operation began), only the errors collected since.
    static void createErrorFrame(const UIDRef& document, std::size_t since = 0);
    // How many messages the log has collected so far: the mark of what an operation meets.
    static std::size_t monitoredMark();
    // The item itself or its nearest ancestor that is a spline item; the null reference when
    // none.
    static UIDRef getSplineItem(const UIDRef& item);

    // True when the host processed the command without error; otherwise the host's error
    // is reported ("Process Command failed (%d : %s)\n") and cleared.
    static bool processCommand(InterfacePtr<ICommand> command);
    // True for code 0; otherwise the host's error is cleared and the format, given the code,
    // is reported.
    static bool chkSuccess(int32_t code, const char* format);
};
