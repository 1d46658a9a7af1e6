/*
 * Implements the objects through which a table is read and changed, on top of the TableData held
 * by TableModelImpl. A cell's text is not stored with the cell: it is found by matching the cell's
 * index with the cell ends in the story. Edits take one of two ways, EditData for the data as a
 * whole or ChangeItems for single cells, rows and widths kept with their states before and after.
 * The other classes mostly look up the table model on their own object for each query and hold no
 * copy of its data, and TableAccess offers the same by UID.
 */
#include "host/text/TableImpls.h"

#include "host/core/IPMStream.h"
#include "host/core/InterfaceCast.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/ObjectTree.h"
#include "host/session/Session.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/TableAccess.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"

#include <atomic>

namespace {
TableModelImpl* GetTable(const Database* db, UID table) {
    if (!db || !table.IsValid())
        return nullptr;
    IPMUnknown* unknown = db->Instantiate(table, IID_ITABLEMODEL);
    if (!unknown)
        return nullptr;
    // Null for an object whose table model is another implementation. The pointer returned is
    // borrowed, as its reference is released here.
    auto* impl = dynamic_cast<TableModelImpl*>(unknown);
    unknown->Release();
    return impl;
}

// The text of the cell of that index: from its first character to its end character.
bool CellText(const Database* db, const TableData& data, UID table, size_t cell, TextIndex* start, TextIndex* end) {
    // With the table's start character at 10 and cell ends at 13 and 14, cell 0 runs from 11 to 13
    // and the empty cell 1 from 14 to 14. The outputs are set only on success.
    StoryImpl* story = TextAccess::GetStory(db, data.story);
    const auto span = story ? story->GetContent().GetTableSpan(table) : std::nullopt;
    if (!span || cell >= span->cellEnds.size())
        return false;
    *start = cell == 0 ? span->start + 1 : span->cellEnds[cell - 1] + 1;
    *end = span->cellEnds[cell];
    return true;
}

// The text and element of one cell, made for each query.
class CellContent final : public ITextStoryThread, public IXMLReferenceData {
public:
    // Keeps the table alive for as long as the content object exists. It remembers the anchor and
    // not the index, so it still finds its cell after others were added or removed, as long as the
    // anchor is unchanged.
    CellContent(const TableModelImpl* table, GridAddress anchor) : fTable(table), fAnchor(anchor) { fTable->AddRef(); }
    ~CellContent() override { fTable->Release(); }
    CellContent(const CellContent&) = delete;
    CellContent& operator=(const CellContent&) = delete;

    IPMUnknown* QueryInterface(PMIID iid) const override {
        IPMUnknown* found = nullptr;
        // Both bases lead to IPMUnknown, so one of them has to answer for it each time, giving the
        // object a single identity.
        if (iid == IID_ITEXTSTORYTHREAD || iid == IID_IUNKNOWN)
            found = static_cast<ITextStoryThread*>(const_cast<CellContent*>(this));
        else if (iid == IID_IXMLREFERENCEDATA)
            found = static_cast<IXMLReferenceData*>(const_cast<CellContent*>(this));
        if (found)
            AddRef();
        return found;
    }
    void AddRef() const override { ++fCount; }
    // The object deletes itself, so it must live on the heap and must not be used after the last
    // release.
    void Release() const override {
        if (--fCount == 0)
            delete this;
    }
    HostObject* GetHostObject() const override { return nullptr; }

    TextIndex GetTextStart() const override {
        TextIndex start = 0;
        TextIndex end = 0;
        return Range(&start, &end) ? start : 0;
    }
    int32_t GetTextSpan() const override {
        TextIndex start = 0;
        TextIndex end = 0;
        // The cell's end character counts as part of its text, so an empty cell has a span of 1. A
        // result of 0 means the cell was not found.
        return Range(&start, &end) ? end - start + 1 : 0;
    }
    ITextModel* QueryTextModel() const override {
        const Database* db = GetDataBase(fTable);
        return db ? InterfaceCast<ITextModel>(db->Instantiate(fTable->GetData().story, IID_ITEXTMODEL)) : nullptr;
    }

    XMLReference GetReference() const override {
        const int32_t i = fTable->GetData().FindAnchor(fAnchor);
        if (i < 0)
            return XMLReference();
        // The element is read from the table at each call, so a later SetCellElement shows here
        // too.
        const UID element = fTable->GetData().cells[static_cast<size_t>(i)].element;
        return element.IsValid() ? XMLReference(GetDataBase(fTable), element) : XMLReference();
    }
    void SetReference(const XMLReference& element) override {
        const int32_t i = fTable->GetData().FindAnchor(fAnchor);
        // The table is held as const, hence the cast; the change itself goes through
        // SetCellElement like any other.
        if (i >= 0)
            const_cast<TableModelImpl*>(fTable)->SetCellElement(static_cast<size_t>(i), element.GetUID());
    }

private:
    bool Range(TextIndex* start, TextIndex* end) const {
        const int32_t i = fTable->GetData().FindAnchor(fAnchor);
        return i >= 0 &&
               CellText(GetDataBase(fTable), fTable->GetData(), GetUID(fTable), static_cast<size_t>(i), start, end);
    }

    const TableModelImpl* fTable;
    GridAddress fAnchor;
    // Starts at 1: the reference that belongs to whoever created the object.
    mutable int32_t fCount = 1;
};
}  // namespace

// ---- TableModelImpl.

IPMUnknown* TableModelImpl::QueryCellContent(GridAddress address) const {
    // Any address of a merged cell leads to the same content, because the covering cell's anchor
    // is passed on. The caller receives the object's first reference and has to release it.
    const int32_t i = fData.FindCell(address);
    if (i < 0)
        return nullptr;
    return static_cast<ITextStoryThread*>(new CellContent(this, fData.cells[static_cast<size_t>(i)].anchor));
}

// ---- TableThreadDictImpl.

int32_t TableThreadDictImpl::GetThreadCount() const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    return table ? static_cast<int32_t>(table->GetData().cells.size()) : 0;
}

ITextStoryThread* TableThreadDictImpl::QueryThread(int32_t index) const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    if (!table || index < 0 || index >= static_cast<int32_t>(table->GetData().cells.size()))
        return nullptr;
    // This cast is valid only because QueryCellContent converts its result from ITextStoryThread;
    // returning it through the other base would break it.
    return static_cast<ITextStoryThread*>(
        table->QueryCellContent(table->GetData().cells[static_cast<size_t>(index)].anchor));
}

TableData& TableModelImpl::EditData() {
    // Called before the reference is handed out, so it precedes whatever the caller writes through
    // it.
    PreDirty();
    return fData;
}

// Some items of one of the table's lists, each with its state before and after.
template <class Item, std::vector<Item> TableData::*List>
class TableModelImpl::ItemsChange final : public SlotChange {
public:
    struct Change {
        size_t index;
        Item before;
        Item after;
    };
    explicit ItemsChange(std::vector<Change> changes) : fChanges(std::move(changes)) {}

    // Writes the items straight into the list, without another PreDirty or a new change. Going
    // forward sets the later state, going back the earlier one.
    void Apply(HostPersistent& slot, bool forward) const override {
        auto* table = dynamic_cast<TableModelImpl*>(&slot);
        if (!table)
            return;
        std::vector<Item>& items = table->fData.*List;
        for (const Change& change : fChanges)
            if (change.index < items.size())
                items[change.index] = forward ? change.after : change.before;
    }

private:
    const std::vector<Change> fChanges;
};

template <class Item, std::vector<Item> TableData::*List>
void TableModelImpl::ChangeItems(std::vector<std::pair<size_t, Item>> items) {
    using Change = typename ItemsChange<Item, List>::Change;
    // Reads the current list for the earlier states and leaves it untouched; the change takes
    // effect through MakeChange.
    const std::vector<Item>& current = fData.*List;
    std::vector<Change> changes;
    // Indexes out of range and items equal to the present ones are dropped. If an index is given
    // twice, the last item wins going forward, while going back both restore the same state.
    for (auto& [index, item] : items)
        if (index < current.size() && !(current[index] == item))
            changes.push_back(Change{index, current[index], std::move(item)});
    // With nothing left to change, no change is made at all.
    if (!changes.empty())
        MakeChange(std::make_shared<const ItemsChange<Item, List>>(std::move(changes)));
}

void TableModelImpl::ChangeCells(std::vector<std::pair<size_t, TableCell>> cells) {
    ChangeItems<TableCell, &TableData::cells>(std::move(cells));
}

void TableModelImpl::ChangeRows(std::vector<std::pair<size_t, TableRow>> rows) {
    ChangeItems<TableRow, &TableData::rows>(std::move(rows));
}

void TableModelImpl::ChangeColumnWidths(std::vector<std::pair<size_t, double>> widths) {
    ChangeItems<double, &TableData::columnWidths>(std::move(widths));
}

void TableModelImpl::SetCellElement(size_t cell, UID element) {
    if (cell >= fData.cells.size() || fData.cells[cell].element == element)
        return;
    // The unit of change is a whole cell, so the cell is copied with just its element replaced.
    TableCell changed = fData.cells[cell];
    changed.element = element;
    ChangeCells({{cell, std::move(changed)}});
}

void TableModelImpl::WillDelete(DeleteContext& context) {
    // The frames and the cells' elements belong to the table and go with it.
    for (UID frame : fData.frames)
        context.DeleteObject(frame);
    for (const TableCell& cell : fData.cells)
        if (cell.element.IsValid())
            context.DeleteObject(cell.element);
}

// Runs on the copy, whose data still names the objects of the source. Frames are copied here,
// while the story and the elements are only looked up among what the context has already copied.
void TableModelImpl::DidCopy(CopyContext& context) {
    PreDirty();
    std::vector<UID> frames;
    for (UID frame : fData.frames)
        if (const UID copy = context.Copy(frame); copy.IsValid())
            frames.push_back(copy);
    fData.frames = std::move(frames);
    fData.story = context.GetCopy(fData.story);
    Database* target = context.GetTarget();
    // The copied elements are pointed at this table, as their content would otherwise still name
    // the source.
    const UID self = GetUID(this);
    for (TableCell& cell : fData.cells) {
        // The table's element copied the cells' elements with it.
        cell.element = context.GetCopy(cell.element);
        if (InterfacePtr<IIDXMLElement> element = Query<IIDXMLElement>(target, cell.element); element)
            element->SetContent(XMLContent{XMLContent::kCell, self, 0, 0});
        else
            cell.element = kInvalidUID;
    }
}

// ---- TableFrameDataImpl.

void TableFrameDataImpl::SetTableUID(UID table) {
    // Setting the same table again does not mark the object as changed.
    if (table == fTable)
        return;
    PreDirty();
    fTable = table;
}

void TableFrameDataImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fTable);
}

void TableFrameDataImpl::DidCopy(CopyContext& context) {
    // The frame's link is moved from the source table to its copy.
    PreDirty();
    fTable = context.GetCopy(fTable);
}

// ---- TableTextContainerImpl.

UIDRef TableTextContainerImpl::GetTextModelRef() const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    // Without a table model on the same object the reference is empty, which QueryTextModel below
    // checks through its database.
    return table ? UIDRef(GetDataBase(this), table->GetData().story) : UIDRef();
}

ITextModel* TableTextContainerImpl::QueryTextModel() const {
    const UIDRef story = GetTextModelRef();
    return story.GetDataBase() ? InterfaceCast<ITextModel>(story.Instantiate(IID_ITEXTMODEL)) : nullptr;
}

TextIndex TableTextContainerImpl::GetTextIndex() const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    StoryImpl* story = table ? TextAccess::GetStory(GetDataBase(this), table->GetData().story) : nullptr;
    // The position of the anchor is that of the table's start character; -1 when the table or
    // story is not found.
    return story ? story->GetContent().FindAnchor(GetUID(this), TextAnchor::kTable) : -1;
}

int32_t TableTextContainerImpl::GetTextSpan() const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    StoryImpl* story = table ? TextAccess::GetStory(GetDataBase(this), table->GetData().story) : nullptr;
    const auto span = story ? story->GetContent().GetTableSpan(GetUID(this)) : std::nullopt;
    // Counts both the start and the end character: from 10 to 16 makes 7.
    return span ? span->end - span->start + 1 : 0;
}

// ---- CellAttrAccessorImpl.

std::optional<double> CellAttrAccessorImpl::GetCellAttribute(GridAddress address, ClassID attribute) const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    // Takes any address the cell covers, not just its anchor.
    const int32_t i = table ? table->GetData().FindCell(address) : -1;
    if (i < 0)
        return std::nullopt;
    if (std::optional<double> value = table->GetData().cells[static_cast<size_t>(i)].attributes.Get(attribute))
        return value;
    // For these attributes an unset value reads as 0, so callers cannot tell it from a stored 0.
    // Others that are not set give no value.
    if (attribute == kCellAttrInsetLeftBoss || attribute == kCellAttrInsetTopBoss ||
        attribute == kCellAttrInsetRightBoss || attribute == kCellAttrInsetBottomBoss ||
        attribute == kCellAttrRotationBoss || attribute == kCellAttrVertJustificationBoss ||
        attribute == kCellAttrWritingDirectionBoss || attribute == kCellAttrFillColorBoss)
        return 0.0;
    return std::nullopt;
}

std::optional<double> CellAttrAccessorImpl::GetRowAttribute(int32_t row, ClassID attribute) const {
    InterfacePtr<ITableModel> table = QueryOn<ITableModel>(this);
    if (!table || row < 0 || row >= table->GetData().RowCount())
        return std::nullopt;
    const TableRow& r = table->GetData().rows[static_cast<size_t>(row)];
    if (attribute == kRowAttrHeightBoss)
        return r.height;
    // Flags are passed as 1 and 0, so that all attributes share one number type.
    if (attribute == kRowAttrAutoGrowBoss)
        return r.autoGrow ? 1.0 : 0.0;
    if (attribute == kRowAttrKeepWithNextBoss)
        return r.keepWithNext ? 1.0 : 0.0;
    return std::nullopt;
}

// ---- Attribute objects.

std::optional<std::pair<ClassID, double>> AttributeBossList::ReadAttribute(const IPMUnknown* attribute) {
    // Needs a host object, since the attribute's class, which says what the value means, is taken
    // from it.
    const HostObject* object = attribute ? attribute->GetHostObject() : nullptr;
    if (!object)
        return std::nullopt;
    const ClassID cls = object->GetClass();
    // The first of the three interfaces found decides. A double holds any 32-bit integer or UID
    // exactly, so nothing is lost in the conversion.
    if (InterfacePtr<ITableAttrReal> real(attribute, IID_ITABLEATTRREAL); real)
        return std::make_pair(cls, real->Get());
    if (InterfacePtr<ITableAttrInt> integer(attribute, IID_ITABLEATTRINT); integer)
        return std::make_pair(cls, static_cast<double>(integer->Get()));
    if (InterfacePtr<ITableAttrUID> uid(attribute, IID_ITABLEATTRUID); uid)
        return std::make_pair(cls, static_cast<double>(uid->Get().Get()));
    return std::nullopt;
}

namespace TableAttributes {
IPMUnknown* Make(ClassID attribute, double value) {
    // Objects are made by the session's object model, so without a session there is no result.
    Session* session = Session::Current();
    if (!session)
        return nullptr;
    const ObjectModel& model = session->GetObjectModel();
    // Tries the value interfaces in the same order as ReadAttribute, so that a value set here is
    // read back through the same one. The object is returned without being released.
    if (IPMUnknown* real = model.CreateObject(attribute, IID_ITABLEATTRREAL)) {
        dynamic_cast<ITableAttrReal*>(real)->Set(value);
        return real;
    }
    if (IPMUnknown* integer = model.CreateObject(attribute, IID_ITABLEATTRINT)) {
        // The fraction is cut off: 2.9 is stored as 2.
        dynamic_cast<ITableAttrInt*>(integer)->Set(static_cast<int32_t>(value));
        return integer;
    }
    if (IPMUnknown* uid = model.CreateObject(attribute, IID_ITABLEATTRUID)) {
        dynamic_cast<ITableAttrUID*>(uid)->Set(UID(static_cast<uint32_t>(value)));
        return uid;
    }
    return nullptr;
}
}  // namespace TableAttributes

// ---- TableAccess.

namespace TableAccess {

void SyncAnchor(Database* db, UID table, UID story, TextIndex index) {
    TableModelImpl* impl = GetTable(db, table);
    if (!impl)
        return;
    // Story and frames are written only where they differ, so repeated calls with the same
    // position change nothing.
    if (impl->GetData().story != story)
        impl->EditData().story = story;
    for (UID frame : impl->GetData().frames) {
        InterfacePtr<IOwnedItem> owned = Query<IOwnedItem>(db, frame);
        if (owned && (owned->GetAnchorStoryUID() != story || owned->GetTextIndex() != index))
            owned->SetAnchor(story, index);
    }
}

bool FindCellOfElement(const Database* db, UID table, UID element, int32_t* row, int32_t* column) {
    TableModelImpl* impl = GetTable(db, table);
    // An invalid UID has to be refused, as it would match the first cell that has no element.
    if (!impl || !element.IsValid())
        return false;
    for (const TableCell& cell : impl->GetData().cells) {
        // Reports the cell's anchor; row and column are left alone when no cell matches.
        if (cell.element == element) {
            *row = cell.anchor.row;
            *column = cell.anchor.col;
            return true;
        }
    }
    return false;
}

void ClearCellElement(Database* db, UID table, UID element) {
    TableModelImpl* impl = GetTable(db, table);
    if (!impl)
        return;
    // Only removes the link from the cells; the element itself is not deleted here.
    for (size_t i = 0; i < impl->GetData().cells.size(); ++i)
        if (impl->GetData().cells[i].element == element)
            impl->SetCellElement(i, kInvalidUID);
}

UID GetStory(const Database* db, UID table) {
    TableModelImpl* impl = GetTable(db, table);
    return impl ? impl->GetData().story : kInvalidUID;
}

bool GetCellTextRange(const Database* db, UID table, int32_t row, int32_t column, TextIndex* start, TextIndex* end) {
    TableModelImpl* impl = GetTable(db, table);
    if (!impl)
        return false;
    // Any address within a merged cell gives the range of the whole cell. The end is the index of
    // its end character, so an empty cell has start equal to end.
    const int32_t i = impl->GetData().FindCell(GridAddress(row, column));
    return i >= 0 && CellText(db, impl->GetData(), table, static_cast<size_t>(i), start, end);
}

}  // namespace TableAccess
