/*
 * Renders document pages to JPEG bytes, measures pages for the space-usage model, converts between
 * millimetres and points, and changes the document by appending or flattening. The member
 * functions share fDocument: each queries the host interfaces it needs from it, and a missing
 * interface is reported through dtpAssert and ends the call with an empty or false result. The
 * preview path picks a drawing area, draws a snapshot and exports it through a memory stream into
 * the returned vector. The changing operations run host commands through
 * inKARNLogicUtils::processCommand and stop at the first one that fails, with nothing here undoing
 * the steps already done.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"
// Page previews for the server, the page record of the space-usage model, unit conversion,
// and the whole-document operations that append another document's spreads and flatten the
// layers.

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpSpaceUsageModel.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/IPMStream.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IColumns.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayerList.h"
#include "host/doc/IMargins.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ITransform.h"
#include "host/doc/QueryUtils.h"
#include "host/export/SnapshotUtilsEx.h"
#include "host/session/IMeasurementSystem.h"
#include "host/session/ISession.h"
#include "host/session/IUnitOfMeasure.h"
#include "host/session/Session.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNVecUcharXfer.h"

#include <memory>

DTP_LOG_AS_PART_OF("inKARNDocumentHelper.cpp");

namespace {

constexpr const char* kCategory = "inKARNDocumentHelper";
// Differences up to this size count as equal when rectangles are merged in itemsArea, so rounding
// noise does not move an edge.
constexpr double kTolerance = 1e-8;

// The page at the index among the document's pages; the null reference outside them.
UIDRef pageAt(const IPageList* pages, const UIDRef& document, int index) {
    // The range test comes before GetNthPageUID, so callers may pass an unchecked index and need
    // only test the result with IsNull.
    if (index < 0 || index >= pages->GetPageCount()) return UIDRef();
    return UIDRef(document.GetDataBase(), pages->GetNthPageUID(index));
}

// The object's bounds in pasteboard coordinates; false without geometry or transform.
bool pasteboardBounds(const UIDRef& object, PMRect& bounds) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(object);
    InterfacePtr<ITransform> transform = Query<ITransform>(object);
    if (!geometry || !transform) return false;
    bounds = transform->GetInnerToPasteboardMatrix().TransformBounds(geometry->GetPathBoundingBox());
    return true;
}

// The area of the items on every page of the spread that holds the page index, in that
// spread's inner coordinates; false (spread unset) when no spread holds the index or no item
// lies on its pages, and false with the spread set when a host object was missing.
bool itemsArea(const UIDRef& document, int index, UIDRef& spreadRef, PMRect& area, bool& missing) {
    // The missing flag, not spreadRef, tells the caller which kind of false it got: it is set only
    // on the paths where a host interface could not be obtained. The index must already be known
    // to be a valid page index, as getPagePreview ensures through pageAt.
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(document);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, "getPagePreview", "spreadList");
        missing = true;
        return false;
    }
    InterfacePtr<IPageItemTypeUtils> typeUtils = QueryUtils<IPageItemTypeUtils>();
    // Counts down through the spreads to turn a document-wide page index into a position within
    // one spread. With spreads of 1, 2 and 2 pages, index 4 becomes 3 after the first spread and 1
    // after the second; 1 is less than 2, so the third spread is the one.
    int remaining = index;
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        const UIDRef candidate(document.GetDataBase(), spreads->GetNthSpreadUID(s));
        InterfacePtr<ITransform> geometry = Query<ITransform>(candidate);
        if (!geometry || !Query<IGeometry>(candidate)) {
            dtpAssert::method(__FILE__, __LINE__, "getPagePreview", "nthSpreadGeom");
            missing = true;
            return false;
        }
        InterfacePtr<ISpread> spread = Query<ISpread>(candidate);
        if (!spread) {
            dtpAssert::method(__FILE__, __LINE__, "getPagePreview", "theSpread");
            missing = true;
            return false;
        }
        if (remaining >= spread->GetNumPages()) {
            remaining -= spread->GetNumPages();
            continue;
        }
        bool found = false;
        // All pages of the spread are visited, not just the requested one, so the area can be
        // wider than that page.
        for (int32_t position = 0; position < spread->GetNumPages(); ++position) {
            UIDList items(document.GetDataBase());
            spread->GetItemsOnPage(position, &items, false);
            for (int32_t i = 0; i < items.Length(); ++i) {
                const UIDRef item = items.GetRef(i);
                // Graphics are left out of the area. If the type utilities are unavailable this
                // test is skipped and graphics count like other items.
                if (typeUtils && typeUtils->IsGraphic(item)) continue;
                const PMRect r = inKARNPageItemHelper::getLocation(item);
                // The first item replaces the area outright, so the caller's initial rectangle
                // never becomes part of the union.
                if (!found) {
                    area = r;
                    found = true;
                    continue;
                }
                if (r.Left() < area.Left() - kTolerance) area.Left(r.Left());
                if (r.Top() < area.Top() - kTolerance) area.Top(r.Top());
                if (r.Right() > area.Right() + kTolerance) area.Right(r.Right());
                if (r.Bottom() > area.Bottom() + kTolerance) area.Bottom(r.Bottom());
            }
        }
        // Neither spreadRef nor missing has been touched here, which lets the caller fall back to
        // drawing the whole page.
        if (!found) return false;
        PMMatrix toInner;
        geometry->GetInnerToPasteboardMatrix().Invert(&toInner);
        // The union was built in pasteboard coordinates; the inverted spread matrix brings it into
        // the spread's own system, which has to match the spread reference handed to the snapshot.
        area = toInner.TransformBounds(area);
        spreadRef = candidate;
        return true;
    }
    return false;
}

InterfacePtr<IUnitOfMeasure> queryMillimetre() {
    ISession* session = Session::CurrentISession();
    // Without a current session an empty pointer is built instead, so the single test below covers
    // both a missing session and a missing measurement system.
    InterfacePtr<IMeasurementSystem> system =
        session ? InterfacePtr<IMeasurementSystem>(session, IID_IMEASUREMENTSYSTEM) : InterfacePtr<IMeasurementSystem>();
    if (!system) {
        dtpAssert::method(__FILE__, __LINE__, "convert", "ms");
        return {};
    }
    const int32_t location = system->Location(kMillimetresUnitClass);
    // A negative location means the millimetre unit was not found; the query is then skipped and
    // the empty pointer is reported and returned, so both conversion functions must test it.
    InterfacePtr<IUnitOfMeasure> unit(location >= 0 ? system->QueryUnitOfMeasure(location) : nullptr);
    if (!unit) dtpAssert::method(__FILE__, __LINE__, "convert", "unit");
    return unit;
}

// The function name is passed in because __func__ in here would report this helper rather than the
// operation that failed. The returned pointer may be empty, and the caller has to check it.
InterfacePtr<ICommand> createCommand(ClassID cls, const char* function, const char* missing) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) dtpAssert::method(__FILE__, __LINE__, function, missing);
    return command;
}

// Fetches a data interface that sits on the command itself. Filling it configures that command, so
// this has to happen before the command is processed.
template <class I>
InterfacePtr<I> queryData(const InterfacePtr<ICommand>& command, const char* function, const char* missing) {
    InterfacePtr<I> data = QueryOn<I>(command.get());
    if (!data) dtpAssert::method(__FILE__, __LINE__, function, missing);
    return data;
}

}  // namespace

std::vector<unsigned char> inKARNDocumentHelper::getPagePreview(int index, bool itemsOnly, int zoom) const {
    const std::wstring setting = dtpAuthenticateInterface::it()->getConfigValue(L"DTPPagePreviewImage");
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "pageIndex %d, items %d, zoom %d - setting %ls\n",
                         index, itemsOnly ? 1 : 0, zoom, setting.c_str());
    std::vector<unsigned char> result;
    // Checked before any host object is touched, so a disabled preview costs no rendering and
    // gives the same empty vector as an invalid page index.
    if (setting == L"disabled") return result;

    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return result;
    }
    const UIDRef page = pageAt(pages.get(), fDocument, index);
    if (page.IsNull()) return result;
    double resolution =
        dtpKARNStringUtils::doubleFromString(dtpAuthenticateInterface::it()->getConfigValue(L"DTP_JPEG_DPI_"));
    // A configured value that parses to zero is replaced by 72, so the snapshot is not built with
    // a zero resolution.
    if (resolution == 0) resolution = 72;
    // Zoom is a percentage: 50 gives a scale of 0.5. The divisor is a double, since integer
    // division would turn every zoom below 100 into 0.
    const double scale = zoom / 100.0;
    // Only the exact text Low-resolution switches this off; any other value except disabled,
    // including an unknown one, draws in high resolution.
    const bool highResolution = setting != L"Low-resolution";

    // Stays null until one of the two constructions below runs, and that null state is what
    // selects the whole-page drawing.
    std::unique_ptr<SnapshotUtilsEx> snapshot;
    // There are three outcomes: an area was found and its spread is drawn, a host object was
    // missing and the result is empty, or there was nothing to frame and the whole page is drawn
    // instead.
    if (itemsOnly) {
        UIDRef spread;
        PMRect area;
        bool missing = false;
        if (itemsArea(fDocument, index, spread, area, missing)) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "construct snapShotUtils 1\n");
            snapshot = std::make_unique<SnapshotUtilsEx>(area, PMMatrix(), spread, scale, scale, resolution,
                                                         resolution, 1.0, 1, false, false);
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "draw snapShotUtils 1\n");
            const ErrorCode code =
                snapshot->Draw(page.GetUID(), 0x1200, highResolution, 3.0, 1, 0, nullptr, nullptr, 0);
            if (code != kSuccess)
                dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                     "Snapshot error drawing items. Document: %ls, page index: %d. Error Code: %d \n",
                                     getDocumentName().c_str(), index, static_cast<int>(code));
        } else if (missing) {
            return result;
        }
    }
    // Reached both for ordinary page previews and for item previews whose spread has no item to
    // frame.
    if (!snapshot) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "construct snapShotUtils 2\n");
        snapshot = std::make_unique<SnapshotUtilsEx>(page, scale, scale, resolution, 72.0, 0.0, 1, false, false);
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "draw snapShotUtils 2\n");
        const ErrorCode code = snapshot->Draw(0x1200, highResolution, 3.0, 1, 0, nullptr, nullptr, 0);
        if (code != kSuccess)
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Snapshot error drawing page. Document: %ls, page index: %d. Error Code: %d \n",
                                 getDocumentName().c_str(), index, static_cast<int>(code));
    }

    // The sink writes into result, and the stream writes into the sink. Locals are destroyed in
    // reverse order, so declaring the sink first keeps it alive for as long as the stream refers
    // to it.
    inKARNVecUcharXfer sink(&result);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&sink, 0, 1));
    if (!stream) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "memStream");
        return result;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "ExportImageToJPEG\n");
    const ErrorCode code = snapshot->ExportImageToJPEG(stream.get(), 0, 2, false);
    if (code != kSuccess) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "Error exporting to JPEG. Document: %ls, page index: %d. Error Code: %d \n",
                               getDocumentName().c_str(), index, static_cast<int>(code));
        // A partial JPEG is no image.
        result.clear();
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "done\n");
    return result;
}

bool inKARNDocumentHelper::getPageInfo(dtpSpaceUsageModel::PageInfo& info, int index) const {
    // Clears data from an earlier call, so columns do not pile up when the caller reuses the
    // record. A later failure can still leave the page or margin fields filled in, so the record
    // counts only when true is returned.
    info = dtpSpaceUsageModel::PageInfo();
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    const UIDRef page = pageAt(pages.get(), fDocument, index);
    if (page.IsNull()) return false;
    PMRect bounds;
    if (!pasteboardBounds(page, bounds)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeometry");
        return false;
    }
    info.pageNumber = getPageNumber(index);
    // Pasteboard coordinates; the margin and column rectangles below are derived from these bounds
    // and share that system.
    info.page = {bounds.Left(), bounds.Top(), bounds.Right(), bounds.Bottom()};

    InterfacePtr<IMargins> margins = Query<IMargins>(page);
    if (!margins) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "margins");
        return false;
    }
    PMReal left = 0, top = 0, right = 0, bottom = 0;
    margins->GetMargins(&left, &top, &right, &bottom);
    // Margins are insets, so left and top are added while right and bottom are subtracted. A page
    // from 0 to 600 with side margins of 36 gives a margin box from 36 to 564.
    info.margin = {bounds.Left() + left, bounds.Top() + top, bounds.Right() - right, bounds.Bottom() - bottom};

    InterfacePtr<IColumns> columns = Query<IColumns>(page);
    if (!columns) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "columns");
        return false;
    }
    const bool horizontal = columns->IsHorizontal();
    const std::vector<PMReal> positions = columns->GetColumns();
    // Column positions are offsets from the margin box, not from the page edge, and run along the
    // axis given by the direction.
    const double base = horizontal ? info.margin.top : info.margin.left;
    // Starting from the margin box means each column keeps the full margin extent on the other
    // axis; the loop changes only the two edges along the column direction.
    dtpSpaceUsageModel::Rectangle column = info.margin;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Column direction %d, position %d, %f\n",
                             horizontal ? 1 : 0, static_cast<int>(k), static_cast<double>(positions[k]));
        const double v = base + positions[k];
        // Positions come in pairs: an even index opens a column and the next odd one closes and
        // stores it. With a left margin edge at 36 and positions 0, 100, 112, 212, the columns run
        // from 36 to 136 and from 148 to 248. A last position without a partner stores nothing.
        if (k % 2 == 0) {
            (horizontal ? column.top : column.left) = v;
        } else {
            (horizontal ? column.bottom : column.right) = v;
            info.columns.push_back(column);
        }
    }
    return true;
}

double inKARNDocumentHelper::convertMillimetresToPoints(double millimetres) const {
    InterfacePtr<IUnitOfMeasure> unit = queryMillimetre();
    // Zero also stands for a missing unit, so a caller cannot tell that failure from a converted 0
    // except by the assertion.
    return unit ? unit->UnitsToPoints(millimetres) : 0.0;
}

void inKARNDocumentHelper::convertDTPToMillimetres(double& value) const {
    // Converts points in place. When the unit is missing the value stays as it was, still in
    // points, and no failure is returned.
    if (InterfacePtr<IUnitOfMeasure> unit = queryMillimetre()) value = unit->PointsToUnits(value);
}

// Works one source spread at a time: create an empty spread in this document, then duplicate the
// source spread into it. The source must be a different document, because its spread count is read
// again on each pass. On failure, spreads appended by earlier passes remain.
bool inKARNDocumentHelper::appendDocument(PMPageSize pageSize, const UIDRef& source) {
    InterfacePtr<ISpreadList> sourceSpreads = Query<ISpreadList>(source);
    if (!sourceSpreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sourceSpreadList");
        return false;
    }
    for (int32_t s = 0; s < sourceSpreads->GetSpreadCount(); ++s) {
        InterfacePtr<ICommand> newSpread = createCommand(kNewSpreadCmdBoss, __func__, "newSpreadCmd");
        if (!newSpread) return false;
        InterfacePtr<INewSpreadCmdData> spreadData = queryData<INewSpreadCmdData>(newSpread, __func__, "newSpreadCmdData");
        if (!spreadData) return false;
        InterfacePtr<IApplyMasterCmdData> masterData =
            queryData<IApplyMasterCmdData>(newSpread, __func__, "applyMasterData");
        if (!masterData) return false;
        const UIDRef sourceSpreadRef(source.GetDataBase(), sourceSpreads->GetNthSpreadUID(s));
        InterfacePtr<ISpread> sourceSpread = Query<ISpread>(sourceSpreadRef);
        if (!sourceSpread) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "sourceSpread");
            return false;
        }
        NewSpreadCmdData settings;
        settings.document = fDocument;
        settings.spreadCount = 1;
        settings.position = -1;
        // The new spread takes its page count from the source spread, while the page size is the
        // caller's and applies to all appended spreads.
        settings.pagesPerSpread = sourceSpread->GetNumPages();
        settings.size = pageSize;
        spreadData->Set(settings);
        masterData->Set(ApplyMasterCmdData{UIDRef(), 1});
        InterfacePtr<IBindingLocationData> binding =
            queryData<IBindingLocationData>(newSpread, __func__, "bindingLocation");
        if (!binding) return false;
        binding->Set(-1);
        // The spread, master and binding data all belong to this one command and must be set by
        // now, since processing is what creates the spread.
        if (!inKARNLogicUtils::processCommand(newSpread)) return false;

        InterfacePtr<ISpreadList> destSpreads = Query<ISpreadList>(fDocument);
        if (!destSpreads) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "destSpreadList");
            return false;
        }
        // The new spread is found as the last one in the list, which depends on the position set
        // above. Changing where spreads are inserted means changing this lookup too, or the
        // duplicate would go into the wrong spread.
        const UIDRef newSpreadRef(fDocument.GetDataBase(),
                                  destSpreads->GetNthSpreadUID(destSpreads->GetSpreadCount() - 1));
        InterfacePtr<ICommand> duplicate = createCommand(kDuplicateSpreadCmdBoss, __func__, "duplicateSpreadCmd");
        if (!duplicate) return false;
        InterfacePtr<IDuplicateSpreadCmdData> duplicateData =
            queryData<IDuplicateSpreadCmdData>(duplicate, __func__, "duplicateSpreadCmdData");
        if (!duplicateData) return false;
        duplicateData->Set(DuplicateSpreadCmdData{sourceSpreadRef, newSpreadRef});
        if (!inKARNLogicUtils::processCommand(duplicate)) return false;
    }
    return true;
}

// Runs in two passes: first the items of the other user layers are moved to the first user layer
// on every spread, then the emptied layers are removed. With user layers A, B and C, the contents
// of B and C go to A, and B and C are then removed. The order matters, because a layer must have
// given up its items on all spreads before it goes.
bool inKARNDocumentHelper::flattenDocument() {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return false;
    }
    Database* db = fDocument.GetDataBase();
    // Set once, by the first user layer met on the first spread, and captured by reference so that
    // later spreads and the removal pass use the same target.
    UID first = kInvalidUID;
    // Calls the visitor with each user layer's UID; false when a host object is missing.
    auto userLayers = [&](auto&& visit) {
        InterfacePtr<ILayerList> layers = Query<ILayerList>(fDocument);
        if (!layers) {
            dtpAssert::method(__FILE__, __LINE__, "flattenDocument", "layerList");
            return false;
        }
        // A local copy of the UIDs, so removing layers from the visitor does not disturb this
        // loop.
        const std::vector<UID> list = layers->GetLayers();
        for (UID layerUID : list) {
            InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, layerUID);
            if (!layer) {
                dtpAssert::method(__FILE__, __LINE__, "flattenDocument", "documentLayer");
                return false;
            }
            // Layers that are not user layers are passed over, so they are neither emptied nor
            // removed. A visitor returning false ends the walk and makes the whole call false.
            if (layer->IsUserLayer() && !visit(layers.get(), layerUID)) return false;
        }
        return true;
    };
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread = Query<ISpread>(db, spreads->GetNthSpreadUID(s));
        if (!spread) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
            return false;
        }
        const bool moved = userLayers([&](ILayerList*, UID layer) {
            if (!first.IsValid()) {
                first = layer;
                return true;
            }
            if (layer == first) return true;
            // A document layer has its own counterpart on each spread, and the items hang below
            // that counterpart, so it is looked up again for every spread.
            const UID spreadLayer = spread->GetSpreadLayerUID(layer);
            if (!spreadLayer.IsValid()) {
                dtpAssert::method(__FILE__, __LINE__, "flattenDocument", "contentSpreadLayer");
                return false;
            }
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, spreadLayer);
            if (!hierarchy) {
                dtpAssert::method(__FILE__, __LINE__, "flattenDocument", "hier");
                return false;
            }
            UIDList items(db);
            // The children are gathered into one list before anything moves, so a single command
            // takes them all and the hierarchy is not walked while it changes.
            for (UID item : hierarchy->GetChildren()) items.Append(item);
            // An empty layer is a success, not an error: true lets the walk continue without
            // issuing a command that has no items.
            if (items.Length() == 0) return true;
            InterfacePtr<ICommand> command = createCommand(kMoveToLayerCmdBoss, "flattenDocument", "moveToLayerCmd");
            if (!command) return false;
            InterfacePtr<IUIDData> data = queryData<IUIDData>(command, "flattenDocument", "uidData");
            if (!data) return false;
            // The target is the document layer's UID, unlike the source side, which was read
            // through the spread's own layer.
            data->Set(UIDRef(db, first));
            command->SetItemList(items);
            return inKARNLogicUtils::processCommand(command);
        });
        if (!moved) return false;
    }
    return userLayers([&](ILayerList* layers, UID layer) {
        // Runs only after every spread has been processed without error; an earlier failure
        // returns before any layer is removed.
        if (layer != first) layers->RemoveLayer(layer);
        return true;
    });
}
