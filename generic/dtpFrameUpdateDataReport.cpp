// The "checkDBUpdate" reply: the document's frame update data, already filtered to what differs
// from the server, written as XML text with one element or tag per line. Every element goes
// through the element writer, so keys come sorted and a key with an empty text, 0 or false is
// left out.

#include "generic/dtpDocument.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"

#include <string>

namespace {

using UpdateData = dtpFrameUpdateData::UpdateData;

// The same text is what getElementName returns and what the reply's root is called, so a change
// here moves both.
const std::wstring ELEMENTNAME = L"checkDBUpdate";
const std::wstring WRITEBACK_KEY = L"writeback";
// Read from the request only. Unlike writeback, it is not repeated on the reply's root; a reader
// sees it by the value elements inside each Table.
const std::wstring FULLTABLE_KEY = L"outputFullTable";

// Each element of the reply starts here, directly or through withRange, so all of them are set up
// with the same flag.
dtpXMLElement named(const std::wstring& name) {
    dtpXMLElement element;
    element.setElement(name, true);
    return element;
}

// An element with the record's range, as recorded.
dtpXMLElement withRange(const std::wstring& name, const UpdateData& data) {
    dtpXMLElement element = named(name);
    // A start of 0 is left out by the writer like any other 0: a range from 0 to 12 carries only
    // the end key, and a reader has to take the missing start as 0.
    element.setAttrValue(L"start", static_cast<long>(data.fRangeStart));
    element.setAttrValue(L"end", static_cast<long>(data.fRangeEnd));
    return element;
}

// Adds the line break that keeps one tag to a line. The root's closing tag does not pass through
// here, so the reply ends without a break.
std::wstring line(const dtpXMLElement& element, dtpXMLElement::StringForm form) {
    return element.toString(form) + L"\n";
}

// An attribute change list: "AttribChanges" with one "Attrib" per member.
std::wstring outputAttribChanges(const UpdateData& data) {
    // One element serves for both the opening and the closing tag, so the two names cannot differ.
    // With no changes recorded the pair is still written: three members give five lines, none
    // gives two.
    const dtpXMLElement changes = named(L"AttribChanges");
    std::wstring out = line(changes, dtpXMLElement::OpenTag);
    for (const dtpAttribID& attrib : data.fAttribChanges) {
        dtpXMLElement element = named(L"Attrib");
        element.setAttrValue(L"attribID", attrib.id);
        out += line(element, dtpXMLElement::EmptyElement);
    }
    return out + line(changes, dtpXMLElement::CloseTag);
}

}  // namespace

std::wstring dtpFrameUpdateDataManipulator::getElementName() {
    return ELEMENTNAME;
}

// Reads the two flags from the request, fetches the differences, takes out the records that cannot
// be written, and hands what is left to outputReport. An empty text means there is no reply, which
// is not the same as a root without FrameData, the reply when nothing differs.
std::wstring dtpFrameUpdateDataManipulator::perform(dtpDocument& document, const std::wstring& action) {
    dtpXMLElement root;
    root.setString(action);
    // Both flags start as false, which is what holds when the request does not carry the key.
    bool writeback = false;
    bool fullTable = false;
    root.getAttrValue(WRITEBACK_KEY, writeback);
    root.getAttrValue(FULLTABLE_KEY, fullTable);

    // A comparison the server could not answer has no reply: the client alerted already, and
    // the reply of an up-to-date document would say that nothing differs.
    bool compared = true;
    // The flag goes in by address and comes back false when the comparison failed. It has to be
    // tested before the map is used, since an empty map alone would look like an up-to-date
    // document.
    FrameMap frames = document.getUpdateData(writeback, &compared);
    if (!compared) return std::wstring();
    // An edit of a value the server derives is the write-back dialog's to name as not written;
    // the reply lists what can be written, and no object or frame that held only such edits.
    for (auto frame = frames.begin(); frame != frames.end();) {
        // Neither loop header advances its iterator: erasing makes the erased position unusable,
        // so the next one comes from erase, or from std::next when the entry stays.
        auto& objects = frame->second.fObjectMap;
        for (auto object = objects.begin(); object != objects.end();) {
            // Records go first, then the object they leave empty, then the frame. With one object
            // holding a single derived record, and another holding a derived and a plain one, the
            // first object goes, the second keeps one record and the frame stays.
            std::erase_if(object->second, [](const UpdateData& record) { return record.fDerivedValue; });
            object = object->second.empty() ? objects.erase(object) : std::next(object);
        }
        // Tested only after the inner loop, when it is known whether any object of this frame is
        // left.
        frame = objects.empty() ? frames.erase(frame) : std::next(frame);
    }
    return outputReport(frames, writeback, fullTable);
}

// Nests FrameData in the root, ObjectData in FrameData and the records in ObjectData, closing each
// tag in reverse order. It does not look at fDerivedValue, so a caller must have removed those
// records, as perform does.
std::wstring dtpFrameUpdateDataManipulator::outputReport(const FrameMap& frames, bool writeback,
                                                         bool fullTable) const {
    dtpXMLElement root = named(ELEMENTNAME);
    root.setAttrValue(WRITEBACK_KEY, writeback, false);
    std::wstring out = line(root, dtpXMLElement::OpenTag);
    for (const auto& [identity, frame] : frames) {
        dtpXMLElement frameData = named(L"FrameData");
        frameData.setAttrValue(L"frameID", identity.toString());
        frameData.setAttrValue(L"context", frame.fFrameContext);
        frameData.setAttrValue(L"version", frame.fFrameVersion);
        out += line(frameData, dtpXMLElement::OpenTag);
        for (const auto& [key, records] : frame.fObjectMap) {
            dtpXMLElement objectData = named(L"ObjectData");
            objectData.setAttrValue(L"objectID", key.fObjectRef.objectID);
            // The key here is objectType, while outputObjectRef writes the same kind of number as
            // objectTypeID. A reader of the reply needs both spellings.
            objectData.setAttrValue(L"objectType", key.fObjectRef.objectTypeID);
            out += line(objectData, dtpXMLElement::OpenTag);
            for (const UpdateData& record : records) {
                // The record's type decides which of its fields are read. A new type needs its own
                // case here, or it ends in the default branch.
                switch (record.fType) {
                    case dtpFrameUpdateData::AttributeValueUpdate: out += outputAttribute(record); break;
                    case dtpFrameUpdateData::AssetSetUpdate: out += outputAsset(record); break;
                    case dtpFrameUpdateData::TableUpdate: out += outputTable(record, fullTable); break;
                    case dtpFrameUpdateData::TemplateSectionUpdate:
                        out += outputRepeatTemplateSection(L"TemplateSection", record);
                        break;
                    case dtpFrameUpdateData::RepeatAreaUpdate:
                        out += outputRepeatTemplateSection(L"RepeatArea", record);
                        break;
                    case dtpFrameUpdateData::ConditionUpdate: out += outputCondRef(record); break;
                    case dtpFrameUpdateData::AttributeGroupUpdate: out += outputAttributeGroup(record); break;
                    // An unknown type is logged and adds no line; the object's other records are
                    // still written.
                    default: dtpLogMessage::error(__FILE__, __LINE__, "perform", "Unknown updateData type"); break;
                }
            }
            out += line(objectData, dtpXMLElement::CloseTag);
        }
        out += line(frameData, dtpXMLElement::CloseTag);
    }
    return out + root.toString(dtpXMLElement::CloseTag);
}

// Puts the document's value and the server's side by side in one element without content, so a
// reader can show both without asking again.
std::wstring dtpFrameUpdateDataManipulator::outputAttribute(const UpdateData& data) const {
    dtpXMLElement element = withRange(L"Attr", data);
    element.setAttrValue(L"attribID", data.fAttribID.id);
    element.setAttrValue(L"dataValue", data.fDataValue);
    element.setAttrValue(L"dbValue", data.fDbValue);
    element.setAttrValue(L"failText", data.fFailText);
    element.setAttrValue(L"tableStructureMatch", data.fTableStructureMatch, false);
    element.setAttrValue(L"textSep", data.fTextSep);
    return line(element, dtpXMLElement::EmptyElement);
}

// An asset record gives only its identifier, with no range and no values. The number comes from
// fAttribID, which the group and table records use for their own identifiers too.
std::wstring dtpFrameUpdateDataManipulator::outputAsset(const UpdateData& data) const {
    dtpXMLElement element = named(L"Asset");
    element.setAttrValue(L"assetsID", data.fAttribID.id);
    return line(element, dtpXMLElement::EmptyElement);
}

// Carries no identifier: the range says where the condition is, and the list inside says which
// attributes changed.
std::wstring dtpFrameUpdateDataManipulator::outputCondRef(const UpdateData& data) const {
    const dtpXMLElement element = withRange(L"CondRef", data);
    return line(element, dtpXMLElement::OpenTag) + outputAttribChanges(data) +
           line(element, dtpXMLElement::CloseTag);
}

std::wstring dtpFrameUpdateDataManipulator::outputAttributeGroup(const UpdateData& data) const {
    dtpXMLElement element = withRange(L"AttrGroup", data);
    element.setAttrValue(L"attribGroupID", data.fAttribID.id);
    return line(element, dtpXMLElement::EmptyElement);
}

// The attribute changes come first and are written whatever fullTable says. The two table values
// follow only on request.
std::wstring dtpFrameUpdateDataManipulator::outputTable(const UpdateData& data, bool fullTable) const {
    dtpXMLElement table = withRange(L"Table", data);
    table.setAttrValue(L"tableID", data.fAttribID.id);
    table.setAttrValue(L"tableStructureMatch", data.fTableStructureMatch, false);
    std::wstring out = line(table, dtpXMLElement::OpenTag) + outputAttribChanges(data);
    // PlacedValue is the document's side and DatabaseValue the server's, the same fDataValue and
    // fDbValue that outputAttribute writes as dataValue and dbValue.
    if (fullTable) {
        dtpXMLElement placed = named(L"PlacedValue");
        placed.setAttrValue(L"tableValue", data.fDataValue);
        dtpXMLElement database = named(L"DatabaseValue");
        database.setAttrValue(L"tableValue", data.fDbValue);
        out += line(placed, dtpXMLElement::EmptyElement) + line(database, dtpXMLElement::EmptyElement);
    }
    return out + line(table, dtpXMLElement::CloseTag);
}

// Shared by template sections and repeat areas, which differ only in the element name passed in.
// Both object lists are written even when one is empty, so an object added or dropped shows as a
// difference between them.
std::wstring dtpFrameUpdateDataManipulator::outputRepeatTemplateSection(const std::wstring& elementName,
                                                                        const UpdateData& data) const {
    const dtpXMLElement element = withRange(elementName, data);
    return line(element, dtpXMLElement::OpenTag) + outputObjectRef(L"PlacedData", data.fPlacedObjects) +
           outputObjectRef(L"DatabaseData", data.fDatabaseObjects) + line(element, dtpXMLElement::CloseTag);
}

// The objects come from a set, so each appears once and in the set's order, whatever order they
// were found in.
std::wstring dtpFrameUpdateDataManipulator::outputObjectRef(const std::wstring& elementName,
                                                            const std::set<dtpKARNObjectRef>& objects) const {
    const dtpXMLElement list = named(elementName);
    std::wstring out = line(list, dtpXMLElement::OpenTag);
    for (const dtpKARNObjectRef& object : objects) {
        dtpXMLElement element = named(L"Object");
        element.setAttrValue(L"objectID", object.objectID);
        element.setAttrValue(L"objectTypeID", object.objectTypeID);
        out += line(element, dtpXMLElement::EmptyElement);
    }
    return out + line(list, dtpXMLElement::CloseTag);
}
