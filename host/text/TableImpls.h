#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/ObjectLifecycle.h"
#include "host/text/ITableAttrValue.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/TableData.h"

#include <utility>
#include <vector>

// The table's persistent state. A table owns its frames and its cells' elements: they go
// with it and are copied with it.
class TableModelImpl : public HostPersistImpl<ITableModel>, public ObjectLifecycle {
public:
    using HostPersistImpl<ITableModel>::HostPersistImpl;

    const TableData& GetData() const override { return fData; }
    IPMUnknown* QueryCellContent(GridAddress address) const override;

    // For the table commands; announces the change first, and undo keeps the whole table.
    TableData& EditData();
    // For edits of some cells, rows or columns: each (index, new state) replaces the one at its
    // index (each index once), and undo keeps the items that change, not the whole table, so
    // that what undo keeps of a table filled cell by cell grows with its cells only.
    void ChangeCells(std::vector<std::pair<size_t, TableCell>> cells);
    void ChangeRows(std::vector<std::pair<size_t, TableRow>> rows);
    void ChangeColumnWidths(std::vector<std::pair<size_t, double>> widths);
    void SetCellElement(size_t cell, UID element);

    void ReadWrite(IPMStream* stream, ImplementationID) override { fData.ReadWrite(stream); }
    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    template <class Item, std::vector<Item> TableData::*List>
    class ItemsChange;
    template <class Item, std::vector<Item> TableData::*List>
    void ChangeItems(std::vector<std::pair<size_t, Item>> items);

    TableData fData;
};

// What a table frame (one part of a table) belongs to.
class ITableFrameData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEFRAMEDATA;
    virtual UID GetTableUID() const = 0;
    virtual void SetTableUID(UID table) = 0;
};

class TableFrameDataImpl : public HostPersistImpl<ITableFrameData>, public ObjectLifecycle {
public:
    using HostPersistImpl<ITableFrameData>::HostPersistImpl;
    UID GetTableUID() const override { return fTable; }
    void SetTableUID(UID table) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    void DidCopy(CopyContext& context) override;

private:
    UID fTable;
};

class TableTextContainerImpl : public HostImpl<ITableTextContainer> {
public:
    using HostImpl<ITableTextContainer>::HostImpl;
    UIDRef GetTextModelRef() const override;
    ITextModel* QueryTextModel() const override;
    TextIndex GetTextIndex() const override;
    int32_t GetTextSpan() const override;
};

class TableThreadDictImpl : public HostImpl<ITextStoryThreadDict> {
public:
    using HostImpl<ITextStoryThreadDict>::HostImpl;
    int32_t GetThreadCount() const override;
    ITextStoryThread* QueryThread(int32_t index) const override;
};

class CellAttrAccessorImpl : public HostImpl<ICellAttrAccessor> {
public:
    using HostImpl<ICellAttrAccessor>::HostImpl;
    std::optional<double> GetCellAttribute(GridAddress address, ClassID attribute) const override;
    std::optional<double> GetRowAttribute(int32_t row, ClassID attribute) const override;
};

class TableAttrIntImpl : public HostImpl<ITableAttrInt> {
public:
    using HostImpl<ITableAttrInt>::HostImpl;
    int32_t Get() const override { return fValue; }
    void Set(int32_t value) override { fValue = value; }

private:
    int32_t fValue = 0;
};

class TableAttrRealImpl : public HostImpl<ITableAttrReal> {
public:
    using HostImpl<ITableAttrReal>::HostImpl;
    double Get() const override { return fValue; }
    void Set(double value) override { fValue = value; }

private:
    double fValue = 0;
};

class TableAttrUIDImpl : public HostImpl<ITableAttrUID> {
public:
    using HostImpl<ITableAttrUID>::HostImpl;
    UID Get() const override { return fValue; }
    void Set(UID value) override { fValue = value; }

private:
    UID fValue;
};
