// The XML commands: one command class whose data names the change, the command and
// utility interfaces that process it, and the utilities that read the structure.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/ICommandData.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/session/SessionIDs.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITableModel.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/TableEditor.h"
#include "host/text/TableImpls.h"
#include "host/text/TextCommand.h"
#include "host/text/TextImplIDs.h"
#include "host/text/XMLStructure.h"

#include <algorithm>

namespace {
// What one structure command is to do. The op decides which fields count; the rest keep their
// defaults and are not read. A new op needs a case in Do and a name in CreateName.
struct XMLEditData {
    // CreateName uses these values as places in its name table, so the order here and there must
    // agree, with kChangeAttributes last as the upper bound.
    enum Op : int32_t {
        kCreateTextElement,
        kCreateElement,
        kCreateTableElement,
        kDeleteElement,
        kSetTag,
        kMoveElement,
        kCreateAttribute,
        kSetAttribute,
        kDeleteAttribute,
        kCreateTag,
        kChangeAttributes,
    };
    Op op = kCreateTextElement;
    UIDRef object;  // a story, a table, or the item an element tags
    // The text range to tag, read for kCreateTextElement only.
    TextIndex start = 0;
    TextIndex end = 0;
    // The tag of a new text element. When it is invalid, the tag is acquired by name instead.
    UID tag;
    // A tag's name or an attribute's name, as the op requires.
    WideString name;
    WideString value;
    WideString other;  // a table's cell tag
    // The existing element that the op changes, moves or deletes; the parent below is where a new
    // or moved element goes.
    XMLReference element;
    XMLReference parent;
    // The place among the parent's children, or the colour index for kCreateTag. For a move, a
    // negative value means the end; for a tag, it means no colour is set.
    int32_t index = -1;
    std::vector<XMLAttributeEdit> edits;  // kChangeAttributes, in order
};
class IXMLEditCmdData : public ICommandData<XMLEditData, IID_IXMLEDITCMDDATA.Get()> {};

// Carries out each structure change. The item list comes in holding the document, which supplies
// the database. The ops that make an element or a tag put it in the list instead, and Process
// reads it from there; the other ops leave the list as it was.
class XMLEditCmd : public TextCommand {
public:
    using TextCommand::TextCommand;
    PMString CreateName() override {
        static const char* names[] = {"Tag Text",         "New Element",  "Tag Table",     "Delete Element",
                                      "Retag Element",    "Move Element", "New Attribute", "Change Attribute",
                                      "Delete Attribute", "New Tag",      "Change Attributes"};
        const XMLEditData data = GetData<IXMLEditCmdData>();
        // An op outside the table gets the general name rather than an index past its end.
        return Name(data.op >= 0 && data.op <= XMLEditData::kChangeAttributes ? names[data.op] : "Structure");
    }
    void Do() override {
        const XMLEditData data = GetData<IXMLEditCmdData>();
        Database* db = GetItemDataBase();
        if (!db)
            return (void)Fail(kBadItemListError, "Structure: no document");
        switch (data.op) {
            case XMLEditData::kCreateTextElement: {
                UID tag = data.tag;
                // Callers give either a tag or a name; a valid tag wins and the name is then
                // ignored.
                if (!tag.IsValid())
                    tag = XMLStructure::AcquireTag(db, data.name);
                UID made;
                if (XMLStructure::CreateTextElement(db, data.object.GetUID(), data.start, data.end, tag, data.parent,
                                                    &made) == kSuccess)
                    SetItemList(UIDList(UIDRef(db, made)));
                return;
            }
            case XMLEditData::kCreateElement: {
                const UID tag = XMLStructure::AcquireTag(db, data.name);
                if (!tag.IsValid())
                    return (void)Fail(kTextDataError, "New Element: no tag name");
                // The item is optional. Its checks all come before CreateElement, so a refused
                // item leaves no element behind: it must be of this database, be able to hold a
                // reference, and have no element yet.
                InterfacePtr<IXMLReferenceData> itemData;
                if (data.object.GetUID().IsValid()) {
                    itemData = Query<IXMLReferenceData>(data.object);
                    if (data.object.GetDataBase() != db || !itemData)
                        return (void)Fail(kBadItemListError, "New Element: the item takes no element");
                    if (itemData->GetReference().IsValid())
                        return (void)Fail(kXMLNestingError, "New Element: the item has an element");
                }
                UID made;
                if (XMLStructure::CreateElement(db, tag, data.parent, data.index, &made) != kSuccess)
                    return;
                // The link is kept at both ends: the element's content names the item, and the
                // item's reference names the element. Setting just one would let a search from the
                // other side miss it.
                if (itemData) {
                    Query<IIDXMLElement>(db, made)->SetContent(
                        XMLContent{XMLContent::kItem, data.object.GetUID(), 0, 0});
                    itemData->SetReference(XMLReference(db, made));
                }
                SetItemList(UIDList(UIDRef(db, made)));
                return;
            }
            case XMLEditData::kCreateTableElement:
                return TagTable(db, data);
            case XMLEditData::kDeleteElement:
                // Element also gives nothing for a reference into another document, so that fails
                // here too.
                if (!Element(db, data.element))
                    return (void)Fail(kTextDataError, "Delete Element: no element");
                XMLStructure::RemoveElement(db, data.element.GetUID());
                return;
            case XMLEditData::kSetTag: {
                InterfacePtr<IIDXMLElement> e = Element(db, data.element);
                const UID tag = XMLStructure::AcquireTag(db, data.name);
                if (!e || !tag.IsValid())
                    return (void)Fail(kTextDataError, "Retag Element: no element or no tag name");
                e->SetTag(tag, data.name);
                return;
            }
            case XMLEditData::kMoveElement:
                return Move(db, data);
            // The three ops share their checks and differ in what they expect: a new attribute
            // must not exist yet, while a changed or deleted one must. A caller that doesn't know
            // which holds can use kChangeAttributes.
            case XMLEditData::kCreateAttribute:
            case XMLEditData::kSetAttribute:
            case XMLEditData::kDeleteAttribute: {
                InterfacePtr<IIDXMLElement> e = Element(db, data.element);
                if (!e || data.name.IsEmpty())
                    return (void)Fail(kTextDataError, "Attribute: no element or no name");
                const bool has = e->HasAttribute(data.name);
                if (data.op == XMLEditData::kCreateAttribute && has)
                    return (void)Fail(kTextDataError, "New Attribute: the element has it");
                if (data.op != XMLEditData::kCreateAttribute && !has)
                    return (void)Fail(kTextDataError, "Attribute: the element lacks it");
                if (data.op == XMLEditData::kDeleteAttribute)
                    e->RemoveAttribute(data.name);
                else
                    e->SetAttribute(data.name, data.value);
                return;
            }
            case XMLEditData::kChangeAttributes: {
                InterfacePtr<IIDXMLElement> e = Element(db, data.element);
                // All names are checked before the first edit is applied, so one edit without a
                // name refuses the whole list and leaves the element unchanged.
                const bool named = std::none_of(data.edits.begin(), data.edits.end(),
                                                [](const XMLAttributeEdit& edit) { return edit.name.IsEmpty(); });
                if (!e || !named)
                    return (void)Fail(kTextDataError, "Change Attributes: no element or no name");
                // Edits run in list order, so the last one for a name decides: setting a to 1 and
                // then removing a leaves no a. An edit without a value removes the attribute, and
                // whether the attribute was there before is not checked.
                for (const XMLAttributeEdit& edit : data.edits) {
                    if (edit.value)
                        e->SetAttribute(edit.name, *edit.value);
                    else
                        e->RemoveAttribute(edit.name);
                }
                return;
            }
            case XMLEditData::kCreateTag: {
                InterfacePtr<IXMLTagList> list = XMLStructure::QueryTagList(db);
                if (!list || data.name.IsEmpty())
                    return (void)Fail(kTextDataError, "New Tag: no name");
                // The lookup comes before AcquireTag, so that a taken name ends in an error and
                // not in a second use of the existing tag.
                if (list->FindTag(data.name).IsValid())
                    return (void)Fail(kNameInUseError, "New Tag: the name is taken");
                const UID tag = XMLStructure::AcquireTag(db, data.name);
                // Zero is a colour index like the others; a negative one leaves the tag as
                // AcquireTag returned it.
                if (data.index >= 0)
                    Query<IXMLTag>(db, tag)->Set(data.name, data.index);
                SetItemList(UIDList(UIDRef(db, tag)));
                return;
            }
        }
    }

private:
    // The element behind a reference, or null when the reference belongs to another database.
    // Callers therefore need one null test for both a missing and a foreign element.
    static InterfacePtr<IIDXMLElement> Element(const Database* db, const XMLReference& ref) {
        return ref.GetDataBase() == db ? Query<IIDXMLElement>(db, ref.GetUID()) : InterfacePtr<IIDXMLElement>();
    }

    // Gives a table an element and each of its cells a child element. All refusals come before the
    // first NewUID, so a failure leaves no half-tagged table.
    void TagTable(Database* db, const XMLEditData& data) {
        InterfacePtr<ITableModel> table = Query<ITableModel>(data.object);
        if (data.object.GetDataBase() != db || !table)
            return (void)Fail(kBadItemListError, "Tag Table: not a table");
        // A table holds one reference, so a second element would take the link from the first.
        if (XMLStructure::GetElementOf(db, data.object.GetUID()).IsValid())
            return (void)Fail(kXMLNestingError, "Tag Table: the table has an element");
        const UID tableTag = XMLStructure::AcquireTag(db, data.name);
        const UID cellTag = XMLStructure::AcquireTag(db, data.other);
        const UID storyUID = table->GetData().story;
        // The story needs an element of its own first, since the table's element is hung below the
        // story's structure.
        if (!tableTag.IsValid() || !cellTag.IsValid() || !XMLStructure::EnsureStoryElement(db, storyUID).IsValid())
            return (void)Fail(kTextDataError, "Tag Table: no tag names or no story");
        StoryImpl* story = TextAccess::GetStory(db, storyUID);
        // No story and no span for the table end in the same failure.
        const auto span = story ? story->GetContent().GetTableSpan(data.object.GetUID()) : std::nullopt;
        if (!span)
            return (void)Fail(kTextDataError, "Tag Table: the table has no text");
        // The span's end is the table's last index, so one is added to take that index into the
        // range: a table at 10 to 17 is looked up as 10 to 18.
        const UID parent = XMLStructure::FindDeepestElement(db, storyUID, span->start, span->end + 1);
        const UID element = db->NewUID(kXMLElementBoss);
        InterfacePtr<IIDXMLElement> e = Query<IIDXMLElement>(db, element);
        e->SetTag(tableTag, data.name);
        e->SetContent(XMLContent{XMLContent::kTable, data.object.GetUID(), 0, 0});
        // The table's side of the link, matching the content set on the element just above.
        Query<IXMLReferenceData>(data.object)->SetReference(XMLReference(db, element));
        // The caller gives no index for a table; its element's place among the parent's children
        // follows from the text.
        XMLStructure::InsertByPosition(db, parent, element);
        // The cells' elements, in cell order.
        InterfacePtr<ITableModel> model = Query<ITableModel>(data.object);
        // SetCellElement is called on the implementation class, hence the cast. Should it give
        // null, the loop makes no cell elements.
        auto* impl = dynamic_cast<TableModelImpl*>(model.get());
        for (size_t i = 0; impl && i < impl->GetData().cells.size(); ++i) {
            const UID cell = db->NewUID(kXMLElementBoss);
            InterfacePtr<IIDXMLElement> c = Query<IIDXMLElement>(db, cell);
            c->SetTag(cellTag, data.other);
            // The content names the table and not which cell it is. SetCellElement below ties the
            // element to cell i.
            c->SetContent(XMLContent{XMLContent::kCell, data.object.GetUID(), 0, 0});
            c->SetParentUID(element);
            // Appending keeps the children in the order of the cells: the child at place i belongs
            // to cell i.
            e->InsertChild(cell, -1);
            impl->SetCellElement(i, cell);
        }
        TableEditor(db, data.object.GetUID()).Settle();
        SetItemList(UIDList(UIDRef(db, element)));
    }

    // Moves an element under another parent, or to another place under the same one. An element
    // without a parent, such as the root, cannot be moved.
    void Move(Database* db, const XMLEditData& data) {
        InterfacePtr<IIDXMLElement> e = Element(db, data.element);
        InterfacePtr<IIDXMLElement> to = Element(db, data.parent);
        if (!e || !to || !e->GetParent().IsValid())
            return (void)Fail(kTextDataError, "Move Element: no element or parent");
        const XMLContent::Kind kind = e->GetContent().kind;
        // Elements for text and for cells are ordered by what they tag, so a free move would part
        // the structure from the text.
        if (kind == XMLContent::kText || kind == XMLContent::kCell)
            return (void)Fail(kXMLNestingError, "Move Element: the element's place follows its text");
        // Climbs from the new parent to the root. Meeting the moved element on the way means the
        // target lies within it, and the move would close a loop. With A holding B and B holding
        // C, moving A into C visits C, B, then A, and is refused. A move into the element itself
        // stops at the first step.
        for (XMLReference at = data.parent; at.IsValid();) {
            if (at.GetUID() == data.element.GetUID())
                return (void)Fail(kXMLNestingError, "Move Element: not into itself");
            InterfacePtr<IIDXMLElement> up = Element(db, at);
            at = up ? up->GetParent() : XMLReference();
        }
        // The old parent lets go first, since InsertChild clears an earlier entry just from its
        // own list. The index thus counts the children without the moved one: in A, B, C, moving A
        // to 1 leaves B, C and then gives B, A, C.
        if (InterfacePtr<IIDXMLElement> from = Element(db, e->GetParent()); from)
            from->RemoveChild(data.element.GetUID());
        to->InsertChild(data.element.GetUID(), data.index);
        // The child list and the parent link are separate records, so both must change together.
        e->SetParentUID(data.parent.GetUID());
    }
};

// Runs one structure change as a command; every editing method below ends here. Without a database
// it fails before anything is processed. The result is written on success only.
ErrorCode Process(Database* db, const XMLEditData& data, UID* result = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kXMLEditCmdBoss));
    if (!cmd || !db)
        return kFailure;
    // The document stands in the item list so that Do can find the database; the objects to change
    // travel in the data.
    cmd->SetItemList(UIDList(UIDRef(db, DocAccess::GetDocument(db).GetUID())));
    if (InterfacePtr<IXMLEditCmdData> d = QueryOn<IXMLEditCmdData>(cmd); d)
        d->Set(data);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    if (code != kSuccess) {
        // The failure goes back as the return value, so the global code is cleared to keep it from
        // affecting later commands.
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }
    // Ask for a result only with an op that makes something: after the others the first item is
    // still the document.
    if (result)
        *result = cmd->GetItemList().At(0);
    return kSuccess;
}

// Turns each element call into an XMLEditData and processes it. No checks are made here; they are
// in XMLEditCmd, so they run inside the command. The unnamed last parameters of the text overloads
// have no effect.
class XMLElementCommandsImpl : public HostImpl<IXMLElementCommands> {
public:
    using HostImpl<IXMLElementCommands>::HostImpl;

    ErrorCode CreateElement(const WideString& tagName, const UIDRef& story, TextIndex start, TextIndex end,
                            const XMLReference& parent, XMLReference* created, bool, int32_t) override {
        XMLEditData data;
        data.name = tagName;
        return Text(data, story, start, end, parent, created);
    }
    // The tag is given directly and the name stays empty, so an invalid tag leaves the command
    // just an empty name to work with.
    ErrorCode CreateElement(UID tag, const UIDRef& story, TextIndex start, TextIndex end, const XMLReference& parent,
                            XMLReference* created, bool, int32_t) override {
        XMLEditData data;
        data.tag = tag;
        return Text(data, story, start, end, parent, created);
    }
    ErrorCode CreateElement(const WideString& tagName, const XMLReference& parent, int32_t index, XMLReference* created,
                            const UIDRef& item) override {
        XMLEditData data;
        data.op = XMLEditData::kCreateElement;
        data.name = tagName;
        data.parent = parent;
        data.index = index;
        data.object = item;
        // The parent decides the database, and the item does so only without a parent. With
        // neither there is no database and Process fails. A parent and an item from different
        // documents get as far as the command, which refuses the item.
        Database* db = parent.IsValid() ? parent.GetDataBase() : item.GetDataBase();
        return Made(db, data, created);
    }
    ErrorCode CreateTableElement(const UIDRef& table, const WideString& tableTag, const WideString& cellTag,
                                 XMLReference* created) override {
        XMLEditData data;
        data.op = XMLEditData::kCreateTableElement;
        data.object = table;
        data.name = tableTag;
        data.other = cellTag;
        return Made(table.GetDataBase(), data, created);
    }
    ErrorCode SetElementTag(const XMLReference& element, const WideString& tagName) override {
        XMLEditData data;
        data.op = XMLEditData::kSetTag;
        data.element = element;
        data.name = tagName;
        return Process(element.GetDataBase(), data);
    }
    ErrorCode DeleteElement(const XMLReference& element) override {
        XMLEditData data;
        data.op = XMLEditData::kDeleteElement;
        data.element = element;
        return Process(element.GetDataBase(), data);
    }
    ErrorCode MoveElement(const XMLReference& element, const XMLReference& parent, int32_t index) override {
        XMLEditData data;
        data.op = XMLEditData::kMoveElement;
        data.element = element;
        data.parent = parent;
        data.index = index;
        return Process(element.GetDataBase(), data);
    }

private:
    static ErrorCode Text(XMLEditData& data, const UIDRef& story, TextIndex start, TextIndex end,
                          const XMLReference& parent, XMLReference* created) {
        data.op = XMLEditData::kCreateTextElement;
        data.object = story;
        data.start = start;
        data.end = end;
        data.parent = parent;
        return Made(story.GetDataBase(), data, created);
    }
    // Runs an op that makes an element and wraps its UID. When asked for, the reference is written
    // on failure too, as an empty one, so the caller never keeps an old value.
    static ErrorCode Made(Database* db, const XMLEditData& data, XMLReference* created) {
        UID made;
        const ErrorCode code = Process(db, data, &made);
        if (created)
            *created = code == kSuccess ? XMLReference(db, made) : XMLReference();
        return code;
    }
};

// The attribute calls. The first three change one attribute each and are strict about whether it
// exists; ChangeAttributes takes a whole list.
class XMLAttributeCommandsImpl : public HostImpl<IXMLAttributeCommands> {
public:
    using HostImpl<IXMLAttributeCommands>::HostImpl;
    ErrorCode CreateAttribute(const XMLReference& element, const WideString& name, const WideString& value,
                              int32_t) override {
        return Run(XMLEditData::kCreateAttribute, element, name, value);
    }
    ErrorCode SetAttributeValue(const XMLReference& element, const WideString& name, const WideString& value) override {
        return Run(XMLEditData::kSetAttribute, element, name, value);
    }
    ErrorCode DeleteAttribute(const XMLReference& element, const WideString& name) override {
        return Run(XMLEditData::kDeleteAttribute, element, name, WideString());
    }
    // The list goes through as a single command, which costs less than one per attribute and lets
    // a bad name stop all the edits.
    ErrorCode ChangeAttributes(const XMLReference& element, const std::vector<XMLAttributeEdit>& edits) override {
        XMLEditData data;
        data.op = XMLEditData::kChangeAttributes;
        data.element = element;
        data.edits = edits;
        return Process(element.GetDataBase(), data);
    }

private:
    static ErrorCode Run(XMLEditData::Op op, const XMLReference& element, const WideString& name,
                         const WideString& value) {
        XMLEditData data;
        data.op = op;
        data.element = element;
        data.name = name;
        data.value = value;
        return Process(element.GetDataBase(), data);
    }
};

class XMLTagCommandsImpl : public HostImpl<IXMLTagCommands> {
public:
    using HostImpl<IXMLTagCommands>::HostImpl;
    // Only the document's database is used. A name already in the tag list fails, and the created
    // tag is then the invalid UID.
    ErrorCode CreateTag(const UIDRef& document, const WideString& name, int32_t colorIndex, UID* created) override {
        XMLEditData data;
        data.op = XMLEditData::kCreateTag;
        data.name = name;
        data.index = colorIndex;
        UID made;
        const ErrorCode code = Process(document.GetDataBase(), data, &made);
        if (created)
            *created = code == kSuccess ? made : kInvalidUID;
        return code;
    }
};

// Reads the structure without running commands. The Query methods give up their pointer with
// forget(), so the caller takes over the reference and must release it.
class XMLUtilsImpl : public HostImpl<IXMLUtils> {
public:
    using HostImpl<IXMLUtils>::HostImpl;

    IIDXMLElement* QueryRootElement(const Database* db) const override {
        return db ? Query<IIDXMLElement>(TextAccess::GetRootElement(db)).forget() : nullptr;
    }
    IXMLTagList* QueryXMLTagList(const Database* db) const override { return XMLStructure::QueryTagList(db).forget(); }
    // Finds what holds the element reference for a place in the text: the cell when the index lies
    // in a table cell, otherwise the story.
    IXMLReferenceData* QueryXMLReferenceData(const ITextModel* model, TextIndex index) const override {
        if (!model)
            return nullptr;
        const Database* db = GetDataBase(model);
        const UID table = model->GetContent().GetTableAt(index);
        InterfacePtr<ITableModel> tableModel = Query<ITableModel>(db, table);
        if (tableModel) {
            // A cell's text: from its first character to its end character.
            const auto span = model->GetContent().GetTableSpan(table);
            // The index at the table's start belongs to no cell, so it falls through to the
            // story's reference.
            if (span && index > span->start && index <= span->end) {
                TextIndex start = span->start + 1;
                // Each cell runs from just after the previous cell's end up to its own end. With
                // the table at 10 and cell ends 13 and 17, the cells are 11 to 13 and 14 to 17, so
                // index 14 is in the second. The loop is bounded by both lists, as they are read
                // at the same place.
                for (size_t i = 0; i < span->cellEnds.size() && i < tableModel->GetData().cells.size(); ++i) {
                    if (index >= start && index <= span->cellEnds[i]) {
                        InterfacePtr<IPMUnknown> cell(
                            tableModel->QueryCellContent(tableModel->GetData().cells[i].anchor));
                        return InterfacePtr<IXMLReferenceData>(cell.get(), IID_IXMLREFERENCEDATA).forget();
                    }
                    start = span->cellEnds[i] + 1;
                }
            }
        }
        return InterfacePtr<IXMLReferenceData>(model, IID_IXMLREFERENCEDATA).forget();
    }
    IXMLReferenceData* QueryXMLReferenceData(const UIDRef& item) const override {
        // A text column has its element through its story, so the story is asked; another item is
        // asked directly.
        if (InterfacePtr<IMultiColumnTextFrame> column = Query<IMultiColumnTextFrame>(item); column)
            return Query<IXMLReferenceData>(item.GetDataBase(), column->GetStoryUID()).forget();
        return Query<IXMLReferenceData>(item).forget();
    }
    bool GetElementIndices(const IIDXMLElement* element, TextIndex* start, TextIndex* end) const override {
        // A null element gives false and leaves start and end untouched.
        return element && XMLStructure::GetElementIndices(GetDataBase(element), GetUID(element), start, end);
    }
    UIDRef GetElementStory(const IIDXMLElement* element) const override {
        if (!element)
            return UIDRef();
        const UID story = XMLStructure::GetElementStory(GetDataBase(element), GetUID(element));
        return story.IsValid() ? UIDRef(GetDataBase(element), story) : UIDRef();
    }
    UIDRef GetBackingStory(const Database*) const override { return UIDRef(); }
};
}  // namespace

// Registers the command's data first, then the one command class that serves all the ops, and adds
// the utility interfaces to the utilities class. The data's id must be the same in both places, or
// the command would lack the interface that Process fills and Do reads.
void RegisterXMLCommands(ObjectModel& model) {
    model.RegisterImplementation(kXMLEditCmdDataImpl, "kXMLEditCmdDataImpl",
                                 &MakeImplementation<CommandDataImpl<IXMLEditCmdData>>);
    RegisterTextCommandClasses(model, {{kXMLEditCmdBoss,
                                        ImplementationID(0x1D4D),
                                        "kXMLEditCmdBoss",
                                        &MakeImplementation<XMLEditCmd>,
                                        {{IID_IXMLEDITCMDDATA, kXMLEditCmdDataImpl}}}});
    model.AddImplementedInterfaces(kUtilsClass, {
        {IID_IXMLUTILS, ImplementationID(0x1D52), "kXMLUtilsImpl", &MakeImplementation<XMLUtilsImpl>},
        {IID_IXMLELEMENTCOMMANDS, ImplementationID(0x1D53), "kXMLElementCommandsImpl",
         &MakeImplementation<XMLElementCommandsImpl>},
        {IID_IXMLATTRIBUTECOMMANDS, ImplementationID(0x1D54), "kXMLAttributeCommandsImpl",
         &MakeImplementation<XMLAttributeCommandsImpl>},
        {IID_IXMLTAGCOMMANDS, ImplementationID(0x1D55), "kXMLTagCommandsImpl", &MakeImplementation<XMLTagCommandsImpl>},
    });
}
