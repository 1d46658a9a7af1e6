/*
 * Writes the XML tree of a story as one compact string, so that a test can compare it with a
 * literal. elementsOf starts at the story's own element and passes its children to
 * describeElement, which calls itself for the levels below. tagOf goes the other way and builds an
 * element from a name and attributes.
 */
#pragma once

// The XML elements in a story, written short for assertions, and tag elements to put there.

#include "generic/dtpXMLElement.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"

#include <map>
#include <string>

namespace logictest {

inline std::string utf8Of(const WideString& text) {
    return PMString(text.GetUTF16()).GetUTF8String();
}

inline dtpXMLElement tagOf(const std::wstring& name, std::map<std::wstring, std::wstring> attributes = {}) {
    dtpXMLElement tag;
    tag.name = name;
    tag.attributes = std::move(attributes);
    return tag;
}

// "name[a=1 b=2]@opening-closing marker", the children after it in braces.
inline std::string describeElement(const IXMLUtils* utils, const IIDXMLElement* element) {
    std::string out = utf8Of(element->GetTagString()) + "[";
    for (int32_t i = 0; i < element->GetAttributeCount(); ++i) {
        const WideString name = element->GetAttributeNameAt(i);
        if (i > 0) out += ' ';
        out += utf8Of(name) + "=" + utf8Of(element->GetAttributeValue(name));
    }
    out += "]";
    TextIndex start = 0;
    TextIndex end = 0;
    // Without indices from the host the "@start-end" part is left out, so "name[]" alone means
    // that no marker positions were found.
    if (utils->GetElementIndices(element, &start, &end)) out += "@" + std::to_string(start) + "-" + std::to_string(end);
    std::string children;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        InterfacePtr<IIDXMLElement> child(element->GetNthChild(i), IID_IIDXMLELEMENT);
        if (!children.empty()) children += ' ';
        // A child that cannot be resolved shows as "?" instead of vanishing, so the entries still
        // match the child count.
        children += child ? describeElement(utils, child.get()) : "?";
    }
    return children.empty() ? out : out + "{" + children + "}";
}

// The elements of a story below its own, in order; empty when it has none.
inline std::string elementsOf(const UIDRef& story) {
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IXMLReferenceData> data = Query<IXMLReferenceData>(story);
    // A story that cannot be read gives the same "" as one without elements.
    if (!utils || !data || !data->GetReference().IsValid()) return "";
    InterfacePtr<IIDXMLElement> own(data->GetReference(), IID_IIDXMLELEMENT);
    std::string out;
    for (int32_t i = 0; own && i < own->GetChildCount(); ++i) {
        InterfacePtr<IIDXMLElement> child(own->GetNthChild(i), IID_IIDXMLELEMENT);
        if (!out.empty()) out += ' ';
        out += child ? describeElement(utils.get(), child.get()) : "?";
    }
    return out;
}

}  // namespace logictest
