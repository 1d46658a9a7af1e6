/*
 * Converts a document's server binding to its KARNDOCDATA text and back. Writing goes through
 * getDocXMLElement, which puts the fields into one element's attributes; toString and dump print
 * that element as separate open and close tags and place one VERS element per drop version between
 * them. fromString reads the attributes from the text into the fields, then collects the drop
 * versions from the child elements. hasTemplateSize decides whether the size limits are written at
 * all.
 */
#include "generic/dtpKARNDocDataHolder.h"

#include "generic/dtpKARNHolderChildren.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpXMLElement.h"

namespace {

const std::wstring KARNDOCDATA = L"KARNDOCDATA";
const std::wstring KARNVERSIONDATA = L"VERS";

// Writing and reading share these keys, so renaming one makes its value in already stored texts go
// unfound.
const std::wstring CONTEXT_MARKER = L"C";
const std::wstring WORKSPACE_MARKER = L"W";
const std::wstring OBJ_MARKER = L"O";
const std::wstring OBJTYPE_MARKER = L"OT";
const std::wstring PARENTOBJ_MARKER = L"PO";
const std::wstring PARENTOBJTYPE_MARKER = L"POT";
const std::wstring VERSION_MARKER = L"V";
const std::wstring DATALEVEL_MARKER = L"DL";
const std::wstring SECTIONID_MARKER = L"SI";
const std::wstring TEMPLATEMINWIDTH_MARKER = L"Tiw";
const std::wstring TEMPLATEMAXWIDTH_MARKER = L"Taw";
const std::wstring TEMPLATEMINHEIGHT_MARKER = L"Tih";
const std::wstring TEMPLATEMAXHEIGHT_MARKER = L"Tah";
const std::wstring LINESTYLES_MARKER = L"LS";
const std::wstring DROP_VERSION_MARKER = L"DV";

dtpXMLElement dropVersionElement(const std::wstring& dropVersion) {
    dtpXMLElement element;
    element.setElement(KARNVERSIONDATA, true);
    element.setAttrValue(DROP_VERSION_MARKER, dropVersion);
    return element;
}

}  // namespace

// The in-class defaults are in place before the text is read, so size limits the text does not
// supply stay 0 here.
dtpKARNDocDataHolder::dtpKARNDocDataHolder(const std::wstring& text) {
    fromString(text);
}

// Equal text does not imply equal holders: two PAGE_DATA holders with minimum widths 0 and 10
// write the same text, yet compare unequal.
bool dtpKARNDocDataHolder::operator==(const dtpKARNDocDataHolder& other) const {
    return context.id == other.context.id && workspace.id == other.workspace.id && object == other.object &&
           parentObject == other.parentObject && version == other.version && dataLevel == other.dataLevel &&
           lineStyles == other.lineStyles && dropVersions == other.dropVersions && sectionID == other.sectionID &&
           templateSizeSet == other.templateSizeSet && templateMinWidth == other.templateMinWidth &&
           templateMaxWidth == other.templateMaxWidth && templateMinHeight == other.templateMinHeight &&
           templateMaxHeight == other.templateMaxHeight;
}

dtpXMLElement dtpKARNDocDataHolder::getDocXMLElement() const {
    dtpXMLElement element;
    element.setElement(KARNDOCDATA, true);
    element.setAttrValue(CONTEXT_MARKER, context);
    element.setAttrValue(WORKSPACE_MARKER, workspace);
    element.setAttrValue(OBJ_MARKER, OBJTYPE_MARKER, object);
    element.setAttrValue(PARENTOBJ_MARKER, PARENTOBJTYPE_MARKER, parentObject);
    element.setAttrValue(VERSION_MARKER, version);
    element.setAttrValue(DATALEVEL_MARKER, static_cast<int>(dataLevel));
    element.setAttrValue(LINESTYLES_MARKER, lineStyles.toString());
    element.setAttrValue(SECTIONID_MARKER, static_cast<int>(sectionID));
    // Limits set on another kind of document stay in the holder but do not reach the text.
    if (hasTemplateSize()) {
        element.setAttrValue(TEMPLATEMINWIDTH_MARKER, templateMinWidth);
        element.setAttrValue(TEMPLATEMAXWIDTH_MARKER, templateMaxWidth);
        element.setAttrValue(TEMPLATEMINHEIGHT_MARKER, templateMinHeight);
        element.setAttrValue(TEMPLATEMAXHEIGHT_MARKER, templateMaxHeight);
    }
    return element;
}

std::wstring dtpKARNDocDataHolder::toString() const {
    const dtpXMLElement element = getDocXMLElement();
    std::wstring text = element.toString(dtpXMLElement::OpenTag);
    text += L'\n';
    for (const std::wstring& dropVersion : dropVersions) {
        text += L'\t';
        text += dropVersionElement(dropVersion).toString(dtpXMLElement::EmptyElement);
        text += L'\n';
    }
    text += element.toString(dtpXMLElement::CloseTag);
    return text;
}

void dtpKARNDocDataHolder::fromString(const std::wstring& text) {
    dtpXMLElement element;
    element.setString(text);

    element.getContextID(CONTEXT_MARKER, context);
    element.getWorkspaceID(WORKSPACE_MARKER, workspace);
    element.getKARNObjectRef(OBJ_MARKER, OBJTYPE_MARKER, object);
    element.getKARNObjectRef(PARENTOBJ_MARKER, PARENTOBJTYPE_MARKER, parentObject);
    element.getAttrValue(VERSION_MARKER, version);
    // Starting from 0 clears a level left from an earlier read. The number is cast unchecked, so a
    // level outside the enum, such as 5, is kept and written back as 5.
    int level = 0;
    element.getAttrValue(DATALEVEL_MARKER, level);
    dataLevel = static_cast<DataChoice>(level);
    int section = 0;
    element.getAttrValue(SECTIONID_MARKER, section);
    sectionID = section;
    lineStyles.fromString(element.getAttrValue(LINESTYLES_MARKER));

    // Only the flag is cleared. A holder with minimum width 10 that reads a PAGE_DATA text keeps
    // the 10, but hasTemplateSize turns false.
    templateSizeSet = false;
    // This needs the level read above. One named limit is enough to mark the size as set.
    if (dataLevel == PRODUCT_TEMPLATE &&
        (element.hasAttrKey(TEMPLATEMINWIDTH_MARKER) || element.hasAttrKey(TEMPLATEMAXWIDTH_MARKER) ||
         element.hasAttrKey(TEMPLATEMINHEIGHT_MARKER) || element.hasAttrKey(TEMPLATEMAXHEIGHT_MARKER))) {
        templateSizeSet = true;
        element.getAttrValue(TEMPLATEMINWIDTH_MARKER, templateMinWidth);
        element.getAttrValue(TEMPLATEMAXWIDTH_MARKER, templateMaxWidth);
        element.getAttrValue(TEMPLATEMINHEIGHT_MARKER, templateMinHeight);
        element.getAttrValue(TEMPLATEMAXHEIGHT_MARKER, templateMaxHeight);
    }

    // Without this, reading into a used holder would append to its old drop versions.
    dropVersions.clear();
    for (const dtpXMLElement& child : dtpKARNHolderChildren::read(text, element)) {
        if (child.name != KARNVERSIONDATA) continue;
        const std::wstring& dropVersion = child.getAttrValue(DROP_VERSION_MARKER);
        // Empty drop versions are not read back: a list of "1", "" and "2" returns as "1" and "2".
        if (!dropVersion.empty()) dropVersions.push_back(dropVersion);
    }
}

void dtpKARNDocDataHolder::dump(std::ostream& stream) const {
    const dtpXMLElement element = getDocXMLElement();
    stream << dtpKARNStringUtils::toUTF8(element.toString(dtpXMLElement::OpenTag));
    for (const std::wstring& dropVersion : dropVersions) {
        stream << dtpKARNStringUtils::toUTF8(dropVersionElement(dropVersion).toString(dtpXMLElement::EmptyElement));
    }
    stream << dtpKARNStringUtils::toUTF8(element.toString(dtpXMLElement::CloseTag));
}

// Both conditions are tested at each call, so the level may be assigned before or after
// setTemplateSize. Leaving PRODUCT_TEMPLATE hides the limits, and returning to it shows them
// again.
bool dtpKARNDocDataHolder::hasTemplateSize() const {
    return templateSizeSet && dataLevel == PRODUCT_TEMPLATE;
}

void dtpKARNDocDataHolder::setTemplateSize(double minWidth, double maxWidth, double minHeight, double maxHeight) {
    templateMinWidth = minWidth;
    templateMaxWidth = maxWidth;
    templateMinHeight = minHeight;
    templateMaxHeight = maxHeight;
    templateSizeSet = true;
}
