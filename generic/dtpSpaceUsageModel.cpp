/*
 * Writes the space records of a page as nested XML text and hands out the filter for the passes
 * that collect them. The page writes its own rectangles and then calls each frame, which calls its
 * usages and oversets, and each of these returns finished lines that the caller appends. Every
 * level below the page gets its indent from its caller and adds one tab for its children. Numbers
 * of rectangles pass through one helper with a fixed locale, so the text does not vary with the
 * process's settings.
 */
#include "generic/dtpSpaceUsageModel.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpXMLElement.h"

#include <locale>
#include <ostream>
#include <sstream>
#include <utility>

namespace {

// The element of a usage or overset record: what it holds, of which object and attribute.
dtpXMLElement contentElement(const std::wstring& name, dtpSpaceUsageModel::USAGE_TYPE type,
                             const dtpKARNObjectRef& object, const dtpAttribID& attribute, const std::wstring& text) {
    dtpXMLElement element;
    element.setElement(name, true);
    // The type is written as its number, 0 for plain text up to 4 for a table, so renumbering
    // USAGE_TYPE would change the meaning of text already stored.
    element.setAttrValue(L"T", static_cast<int>(type));
    element.setAttrValue(L"O", L"OT", object);
    // A plain attribute is stored by its id alone; one with more parts in its full text, so
    // that the server can tell them apart.
    element.setAttrValue(L"A", attribute.isSimpleAttribID() ? attribute.id : attribute.toString());
    element.setAttrValue(L"TC", text);
    return element;
}

// A fresh stream that writes numbers as printf's %g does, whatever the process's locale.
template <typename Stream>
Stream classicStream() {
    Stream stream;
    // A new stream takes the global locale, which could write 1234.5 with a decimal comma or a
    // thousands separator. The default precision of six significant digits stays, so 1234.5678 is
    // written as 1234.57.
    stream.imbue(std::locale::classic());
    return stream;
}

// " L="l" T="t" R="r" B="b"" on the stream, every value written, zeros included.
template <typename Stream, typename Char>
void writeCorners(Stream& out, const dtpSpaceUsageModel::Rectangle& rectangle, const Char* const (&keys)[4]) {
    // The order must match the callers' key arrays, L, T, R, B, because values and keys are paired
    // by index alone.
    const double values[] = {rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
    for (int i = 0; i < 4; ++i) out << Char(' ') << keys[i] << Char('=') << Char('"') << values[i] << Char('"');
}

}  // namespace

// Only ever grows, and a default rectangle is all zeros: expanding one by 10, 10, 20, 20 gives 0,
// 0, 20, 20. To cover just the given areas, start from the first of them.
void dtpSpaceUsageModel::Rectangle::expand(double l, double t, double r, double b) {
    if (l < left) left = l;
    if (t < top) top = t;
    if (r > right) right = r;
    if (b > bottom) bottom = b;
}

bool dtpSpaceUsageModel::Rectangle::intersects(const Rectangle& other) const {
    // The ranges must overlap on both axes. Spans 0 to 10 and 10 to 20 fail because 10 > 10 is
    // false.
    return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

std::wstring dtpSpaceUsageModel::Rectangle::toString(const std::wstring& indent, const std::wstring& name) const {
    static const wchar_t* const keys[] = {L"L", L"T", L"R", L"B"};
    auto out = classicStream<std::wostringstream>();
    out << indent << L'<' << name;
    writeCorners(out, *this, keys);
    // The line end is part of the result, so callers append rectangles without adding one.
    out << L" />" << std::endl;
    return out.str();
}

void dtpSpaceUsageModel::Rectangle::dump(std::ostream& out, const std::string& name) const {
    static const char* const keys[] = {"L", "T", "R", "B"};
    // Built apart so that the caller's stream settings do not change the numbers.
    auto line = classicStream<std::ostringstream>();
    line << '<' << name;
    writeCorners(line, *this, keys);
    line << " />";
    // Inserted as one string, so a field width set on the caller's stream pads the whole element
    // and not its first character.
    out << line.str();
}

dtpSpaceUsageModel::UsageInfo::UsageInfo(USAGE_TYPE usageType, std::vector<Rectangle> areas, std::wstring content)
    : type(usageType), rectangles(std::move(areas)), text(std::move(content)) {}

std::wstring dtpSpaceUsageModel::UsageInfo::toString(const std::wstring& indent) const {
    // One element serves for both the open and the close tag, which keeps the two names the same.
    const dtpXMLElement element = contentElement(L"Usage", type, object, attribute, text);
    const std::wstring inner = indent + L'\t';
    std::wostringstream out;
    out << indent << element.toString(dtpXMLElement::OpenTag) << std::endl;
    // The details come from a set, so they are written in its sort order and without duplicates,
    // not in the order they were added.
    for (const dtpAssetDetail& asset : assetDetails) {
        dtpXMLElement detail;
        detail.setElement(L"AssetDetail", true);
        detail.setAttrValue(L"O", L"OT", asset.object);
        out << inner << detail.toString(dtpXMLElement::EmptyElement) << std::endl;
    }
    for (const Rectangle& rectangle : rectangles) out << rectangle.toString(inner, L"Rect");
    out << indent << element.toString(dtpXMLElement::CloseTag) << std::endl;
    return out.str();
}

dtpSpaceUsageModel::OversetInfo::OversetInfo(USAGE_TYPE usageType, std::wstring content)
    : type(usageType), text(std::move(content)) {}

std::wstring dtpSpaceUsageModel::OversetInfo::toString(const std::wstring& indent) const {
    const dtpXMLElement element = contentElement(L"Overset", type, object, attribute, text);
    std::wostringstream out;
    out << indent << element.toString(dtpXMLElement::OpenTag) << std::endl;
    out << indent << element.toString(dtpXMLElement::CloseTag) << std::endl;
    return out.str();
}

std::wstring dtpSpaceUsageModel::FrameInfo::toString(const std::wstring& indent) const {
    // Works on a local element, so renaming it and adding attributes leaves the frame's stored
    // placement record as it was. The record's element has to come first, since the frame's own
    // values are set on top of it.
    dtpXMLElement element = placeDataHolder.toXMLElement();
    element.setElement(L"Frame", false);
    element.setAttrValue(L"FT", frameType);
    element.setAttrValue(L"layer", layer);
    const std::wstring inner = indent + L'\t';
    std::wostringstream out;
    out << indent << element.toString(dtpXMLElement::OpenTag) << std::endl;
    out << rectangle.toString(inner, L"Rect");
    for (const UsageInfo& usage : usages) out << usage.toString(inner);
    for (const OversetInfo& overset : oversets) out << overset.toString(inner);
    out << indent << element.toString(dtpXMLElement::CloseTag) << std::endl;
    return out.str();
}

std::wstring dtpSpaceUsageModel::PageInfo::toString(const std::vector<unsigned char>* preview) const {
    dtpXMLElement element;
    element.setElement(L"Page", true);
    element.setAttrValue(L"N", pageNumber);
    // The page tag itself has no indent. Its children get one tab, a frame's children two, and the
    // rectangles of a usage three.
    const std::wstring inner = L"\t";
    std::wostringstream out;
    out << element.toString(dtpXMLElement::OpenTag) << std::endl;
    out << page.toString(inner, L"Rect");
    out << margin.toString(inner, L"Margin");
    for (const Rectangle& column : columns) out << column.toString(inner, L"Col");
    for (const FrameInfo& frame : frames) out << frame.toString(inner);
    // Null leaves the preview out; a vector that is given but empty still produces the element.
    if (preview != nullptr) {
        dtpXMLElement image;
        image.setElement(L"Preview", true);
        image.setAttrValue(L"P", dtpKARNStringUtils::toStdWstring(
                                     dtpBase64Utils::encode(preview->data(), preview->size())));
        out << inner << image.toString(dtpXMLElement::EmptyElement) << std::endl;
    }
    out << element.toString(dtpXMLElement::CloseTag) << std::endl;
    return out.str();
}

dtpPageItemFilter& dtpSpaceUsageModel::getPageItemFilter() {
    // Built on the first call only; the assignments below run on every call. All callers share the
    // one object, so a call made while another pass is still using the filter also resets those
    // four flags for that pass.
    static dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, true, true, false, false, false);
    // Whatever an earlier caller set, a space-usage pass sees whole items only.
    filter.includeTables = false;
    filter.descendGroups = false;
    filter.hostLayoutTest = false;
    filter.oneEntryPerTable = false;
    return filter;
}
