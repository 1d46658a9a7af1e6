/*
 * Backs the persistent parts of a page and of the document's page setup. The setters call PreDirty
 * before they change a field, and a ReadWrite method loads and saves through the same calls, so
 * their order is the stored format. Pages that have no size of their own take it from the document
 * setup, and page transforms are computed by SpreadLayout instead of being stored.
 */
#include "host/doc/PageImpls.h"

#include "host/core/IPMStream.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocStream.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <cmath>

PMRect PageGeometryImpl::GetPathBoundingBox() const {
    if (fOwnSize)
        return PMRect(0, 0, fWidth, fHeight);
    // Read at each call, so a page that follows the document takes a new page size without being
    // changed itself.
    const PageSetup setup = DocAccess::GetPageSetup(GetDataBase(this));
    return PMRect(0, 0, setup.width, setup.height);
}

bool PageGeometryImpl::SetPathBoundingBox(const PMRect& bounds) {
    // Refused before PreDirty, so a bad rectangle leaves the page as it was. Only the size is
    // kept: (10, 20, 110, 220) makes a page 100 wide and 200 high.
    if (bounds.IsEmpty() || !std::isfinite(bounds.Width()) || !std::isfinite(bounds.Height()))
        return false;
    PreDirty();
    fOwnSize = true;
    fWidth = bounds.Width();
    fHeight = bounds.Height();
    return true;
}

void PageGeometryImpl::FollowDocument() {
    if (!fOwnSize)
        return;
    PreDirty();
    fOwnSize = false;
    fWidth = fHeight = 0;
}

void PageGeometryImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferBool(fOwnSize);
    stream->XferReal(fWidth);
    stream->XferReal(fHeight);
}

PMMatrix PageTransformImpl::GetInnerToParentMatrix() const {
    const PMRect bounds = SpreadLayout::GetPageBoundsInSpread(GetDataBase(this), GetUID(this));
    return PMMatrix::Translation(bounds.Left(), bounds.Top());
}

PMMatrix PageTransformImpl::GetInnerToPasteboardMatrix() const {
    return SpreadLayout::GetInnerToPasteboard(GetDataBase(this), GetUID(this));
}

void MarginsImpl::GetMargins(PMReal* left, PMReal* top, PMReal* right, PMReal* bottom) const {
    if (left)
        *left = fLeft;
    if (top)
        *top = fTop;
    if (right)
        *right = fRight;
    if (bottom)
        *bottom = fBottom;
}

void MarginsImpl::SetMargins(PMReal left, PMReal top, PMReal right, PMReal bottom) {
    PreDirty();
    fLeft = left;
    fTop = top;
    fRight = right;
    fBottom = bottom;
}

void MarginsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferReal(fLeft);
    stream->XferReal(fTop);
    stream->XferReal(fRight);
    stream->XferReal(fBottom);
}

void ColumnsImpl::SetColumns(const std::vector<PMReal>& edges, bool horizontal) {
    PreDirty();
    fEdges = edges;
    // Edges come in pairs, a column's start and end, so an odd last one is dropped: 0, 100, 112
    // becomes 0, 100.
    if (fEdges.size() % 2 != 0)
        fEdges.pop_back();
    fHorizontal = horizontal;
}

void ColumnsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferReals(stream, fEdges);
    stream->XferBool(fHorizontal);
    if (stream->IsReading() && fEdges.size() % 2 != 0)
        fEdges.pop_back();
}

bool MasterPageImpl::CanApplyMaster(UID master) const {
    if (!master.IsValid())
        return true;
    const Database* db = GetDataBase(this);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    if (std::find(masters.begin(), masters.end(), master) == masters.end())
        return false;
    // A page that lies on a master spread cannot take that same spread as its master.
    return DocAccess::GetSpreadOf(db, GetUID(this)) != master;
}

void MasterPageImpl::SetMasterSpreadUID(UID master) {
    if (master == fMaster)
        return;
    PreDirty();
    fMaster = master;
}

void MasterPageImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fMaster);
}

void PageSetupPrefsImpl::SetSetup(const PageSetup& setup) {
    if (setup == fSetup)
        return;
    PreDirty();
    fSetup = setup;
}

void PageSetupPrefsImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferReal(fSetup.width);
    stream->XferReal(fSetup.height);
    stream->XferBool(fSetup.facingPages);
    stream->XferReal(fSetup.marginLeft);
    stream->XferReal(fSetup.marginTop);
    stream->XferReal(fSetup.marginRight);
    stream->XferReal(fSetup.marginBottom);
    stream->XferInt32(fSetup.columnCount);
    stream->XferReal(fSetup.gutter);
}

std::vector<PMReal> EvenColumns(int32_t count, PMReal gutter, PMReal width) {
    // At least one column, so the division below never meets zero.
    count = std::clamp(count, 1, 1000);
    // Three columns with a gutter of 12 in a width of 324 are (324 - 24) / 3 = 100 wide, giving
    // the edges 0, 100, 112, 212, 224, 324. Gutters that need more than the width leave columns of
    // width 0, not negative ones.
    const PMReal column = std::max<PMReal>(0, (width - gutter * (count - 1)) / count);
    std::vector<PMReal> edges;
    for (int32_t i = 0; i < count; ++i) {
        const PMReal start = i * (column + gutter);
        edges.push_back(start);
        edges.push_back(start + column);
    }
    return edges;
}
