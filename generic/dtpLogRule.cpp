/*
 * Writes a rule of the log as a single XML element that carries its category, level and target as
 * attributes. The element is built in wide text and narrowed to UTF-8 at the end.
 */
#include "generic/dtpLogRule.h"

#include "generic/dtpLogText.h"
#include "generic/dtpXMLElement.h"

namespace {

// The names a rule's level is written with; level 2 has none.
const wchar_t* ruleLevelName(dtpLogLevels::LogLevel level) {
    switch (level) {
    case dtpLogLevels::Error: return L"error";
    case dtpLogLevels::Warning: return L"warning";
    case dtpLogLevels::Info: return L"info";
    case dtpLogLevels::Debug: return L"debug";
    case dtpLogLevels::MsgRecord: return L"msgrecord";
    case dtpLogLevels::MsgPlayback: return L"msgplayback";
    default: return L"";
    }
}

}  // namespace

std::string dtpLogRule::toXML() const {
    dtpXMLElement element;
    element.setElement(L"dtpLogRule", true);
    element.setAttrValue(L"category", dtpLogText::widen(category));
    // The level goes out as a word, not as its number: level 4 is written as debug.
    element.setAttrValue(L"level", std::wstring(ruleLevelName(level)));
    element.setAttrValue(L"target", dtpLogText::widen(target));
    return dtpLogText::narrow(element.toString(dtpXMLElement::EmptyElement));
}
