/*
 * Declares the implementations that give a page its size, place, margins, columns and master, and
 * the document its page setup. All but the page transform keep their values in plain fields that
 * ReadWrite stores; the transform keeps none and is worked out from the spread. A page without its
 * own size asks the document setup for it.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IColumns.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/doc/ITransform.h"

// A page's size: its own, or the document's while it follows the document setup.
class PageGeometryImpl : public HostPersistImpl<IGeometry> {
public:
    using HostPersistImpl<IGeometry>::HostPersistImpl;
    // (0, 0, width, height).
    PMRect GetPathBoundingBox() const override;
    // The page takes the size of the rectangle as its own; false for an empty one.
    bool SetPathBoundingBox(const PMRect& bounds) override;
    bool FollowsDocument() const { return !fOwnSize; }
    // Gives up the page's own size; a page that already follows the document is not even marked
    // dirty.
    void FollowDocument();
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // fWidth and fHeight count only while this is true; otherwise the size comes from the document
    // setup.
    bool fOwnSize = false;
    PMReal fWidth = 0;
    PMReal fHeight = 0;
};

// Pages are placed by their spread.
class PageTransformImpl : public HostImpl<ITransform> {
public:
    using HostImpl<ITransform>::HostImpl;
    // Computed from the page's bounds in its spread, so it follows the spread's layout.
    PMMatrix GetInnerToParentMatrix() const override;
    PMMatrix GetInnerToPasteboardMatrix() const override;
    // Refused for any matrix: the place of a page is a result of the layout, not a setting.
    bool SetInnerToParentMatrix(const PMMatrix&) override { return false; }
};

class MarginsImpl : public HostPersistImpl<IMargins> {
public:
    using HostPersistImpl<IMargins>::HostPersistImpl;
    // A null pointer skips that side, so a caller can ask for just the ones it needs.
    void GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const override;
    void SetMargins(PMReal left, PMReal top, PMReal right, PMReal bottom) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMReal fLeft = 0, fTop = 0, fRight = 0, fBottom = 0;
};

class ColumnsImpl : public HostPersistImpl<IColumns> {
public:
    using HostPersistImpl<IColumns>::HostPersistImpl;
    std::vector<PMReal> GetColumns() const override { return fEdges; }
    bool IsHorizontal() const override { return fHorizontal; }
    int32_t GetColumnCount() const override { return static_cast<int32_t>(fEdges.size() / 2); }
    void SetColumns(const std::vector<PMReal>& edges, bool horizontal) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // Start and end of each column in turn; SetColumns and ReadWrite keep the number of edges
    // even.
    std::vector<PMReal> fEdges;
    bool fHorizontal = false;
};

class MasterPageImpl : public HostPersistImpl<IMasterPage> {
public:
    using HostPersistImpl<IMasterPage>::HostPersistImpl;
    UID GetMasterSpreadUID() const override { return fMaster; }
    bool CanApplyMaster(UID master) const override;
    void SetMasterSpreadUID(UID master) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // Invalid while the page has no master.
    UID fMaster;
};

class PageSetupPrefsImpl : public HostPersistImpl<IPageSetupPrefs> {
public:
    using HostPersistImpl<IPageSetupPrefs>::HostPersistImpl;
    PMRect GetPageSizePref() const override { return PMRect(0, 0, fSetup.width, fSetup.height); }
    bool IsFacingPages() const override { return fSetup.facingPages; }
    const PageSetup& GetSetup() const override { return fSetup; }
    void SetSetup(const PageSetup& setup) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PageSetup fSetup;
};

// Equal columns filling a width, gutter apart: the edge list of IColumns.
std::vector<PMReal> EvenColumns(int32_t count, PMReal gutter, PMReal width);
