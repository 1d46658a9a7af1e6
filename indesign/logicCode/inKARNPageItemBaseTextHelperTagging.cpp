// Resolved values in a story: the text of a reference tag's value carries a host XML element
// named after the tag with the tag's attributes, put on it after the insertion and kept in
// line with the tag when the value changes.

#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"

#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TextCmdData.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPlaceElementIndex.h"
#include "indesign/logicCode/inKARNTextIterator.h"

#include <vector>

DTP_LOG_AS_PART_OF("inKARNPageItemBaseTextHelper.cpp");

namespace {

// The break the table pagination asks for; the requested type is not consulted.
constexpr int32_t kBreakKind = 1;

bool beginsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.starts_with(prefix);
}

// The deepest element of the story at the index, with a reference for the caller.
IIDXMLElement* queryElementAt(const ITextModel* model, long index) {
    return inKARNTextIterator(nullptr).queryElemAtLocation(model, index);
}

}  // namespace

bool inKARNPageItemBaseTextHelper::insertResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag,
                                                        long index) {
    unsigned long length = 0;
    if (!textImportSequence(index, text, false, length)) return false;
    return markRange(tag, index, index + dtpKARNUtils::asInt32(length));
}

bool inKARNPageItemBaseTextHelper::modifyResolvedAttrib(const std::wstring& text, const dtpXMLElement& tag, long start,
                                                        long end) {
    // A value that brings its own paragraph style replaces the whole element.
    if (beginsWith(text, kParaStyleTag) || beginsWith(text, kLongParaStyleTag)) {
        return deleteText(start, end) && insertResolvedAttrib(text, tag, start);
    }
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return false;
    }
    InterfacePtr<IIDXMLElement> element(queryElementAt(model.get(), start));
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return false;
    }
    setElemAttributes(element.get(), tag);
    return replaceText(text, start + 1, end - 1);
}

bool inKARNPageItemBaseTextHelper::replaceResolvedAttrib(const std::wstring& text, long start, long end) {
    return deleteText(start, end) && insertText(text, start, false);
}

bool inKARNPageItemBaseTextHelper::markRange(const dtpXMLElement& tag, long start, long end) {
    return markRange(UIDRef::gNull, tag, start, end, kInvalidXMLReference, true);
}

bool inKARNPageItemBaseTextHelper::markRange(const UIDRef& tagReference, const dtpXMLElement& tag, long start, long end,
                                             const XMLReference& parent, bool flag) {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return false;
    }
    InterfacePtr<IXMLElementCommands> elements = QueryUtils<IXMLElementCommands>();
    if (!elements) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return false;
    }
    const UIDRef story = ::GetUIDRef(model.get());
    const auto from = static_cast<TextIndex>(start);
    const auto to = static_cast<TextIndex>(end);
    XMLReference created;
    // The first element of a story's text gives the structure's root the story's element,
    // which leaves the place elements as they are.
    const inKARNPlaceElementIndex::RootAppend placements =
        inKARNPlaceElementIndex::beforeRootAppend(story.GetDataBase());
    const ErrorCode code =
        tagReference.IsNull()
            ? elements->CreateElement(inKARNCompatUtils::getXMLNameString(tag.name), story, from, to, parent, &created,
                                      flag, 0)
            : elements->CreateElement(tagReference.GetUID(), story, from, to, parent, &created, flag, 0);
    inKARNPlaceElementIndex::afterRootAppend(placements);
    if (!inKARNLogicUtils::chkSuccess(code, "markRange CreateElement failed %d\n")) return false;

    InterfacePtr<IXMLAttributeCommands> attributes = QueryUtils<IXMLAttributeCommands>();
    if (!attributes) {
        // The element stands; it only lacks the tag's attributes.
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlAttrUtils");
        return true;
    }
    // The new element's attributes come in one command. A nameless attribute, which the host
    // refuses, is asked for alone, so that the others are still made.
    bool result = true;
    std::vector<XMLAttributeEdit> edits;
    for (const auto& [key, value] : tag.attributes) {
        const WideString name = inKARNCompatUtils::getXMLNameString(key);
        const WideString text = inKARNCompatUtils::getXMLNameString(value);
        if (!name.IsEmpty()) {
            edits.push_back({name, text});
        } else if (!inKARNLogicUtils::chkSuccess(attributes->CreateAttribute(created, name, text, 1),
                                                 "markRange CreateAttribute failed %d\n")) {
            result = false;
        }
    }
    if (edits.empty()) return result;
    const ErrorCode made = edits.size() == 1
                               ? attributes->CreateAttribute(created, edits.front().name, *edits.front().value, 1)
                               : attributes->ChangeAttributes(created, edits);
    return inKARNLogicUtils::chkSuccess(made, "markRange CreateAttribute failed %d\n") && result;
}

long inKARNPageItemBaseTextHelper::updateTagging(const dtpXMLElement& tag, long index) {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return 0;
    }
    InterfacePtr<IIDXMLElement> element(queryElementAt(model.get(), index));
    setElemAttributes(element.get(), tag);
    return 0;
}

void inKARNPageItemBaseTextHelper::addBreakChar(unsigned long index, BreakType) {
    InterfacePtr<ITextModel> model(getTextModel());
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "model");
        return;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kInsertBreakCharacterCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "cmd");
        return;
    }
    InterfacePtr<IRangeData> range = QueryOn<IRangeData>(command.get());
    if (!range) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rangeData");
        return;
    }
    InterfacePtr<IIntData> kind = QueryOn<IIntData>(command.get());
    if (!kind) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "intData");
        return;
    }
    const auto at = static_cast<TextIndex>(index);
    range->Set(RangeData{at, at});
    kind->Set(kBreakKind);
    command->SetItemList(UIDList(::GetUIDRef(model.get())));
    inKARNLogicUtils::processCommand(command);
}

void inKARNPageItemBaseTextHelper::setElemAttributes(IIDXMLElement* element, const dtpXMLElement& tag) {
    // The same rule the rest of the plug-in writes host elements with: absent or empty
    // attributes go, the tag's others are set or created.
    inKARNLogicUtils::setElementAttributes(element, tag);
}
