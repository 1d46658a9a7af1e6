/*
 * Turns recorded settings into a document and then adds items to it, mostly by processing
 * commands. The setters just fill fSetup, fPages, fLayers and fSections; Build reads them and sets
 * fDb, on which the later calls depend. Page items pass through NewItem, which moves the rectangle
 * into spread coordinates, and then InSpread; groups, buttons and multi-state objects pass through
 * Enclose. Run processes the commands and puts the text of a failure in fError, and Settle then
 * clears the undo history.
 */
#include "host/doc/testsupport/DocumentBuilder.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentFactory.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/LayerCmdData.h"
#include "host/doc/SectionCmdData.h"
#include "host/doc/SpreadLayout.h"
#include "host/session/Session.h"

#include <functional>

namespace docfixture {

namespace {
// Passed to Enclose as a plain int32_t, because this enum is local to this source file and the
// header cannot name it.
enum Enclosure { kGroup, kButton, kMultiState };

// Processes a command of the class on the items after letting the caller fill its data;
// the command's item list afterwards, or the error text.
bool Run(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill, UIDList* result,
         std::string* error) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    // The class number goes into the text so that a failing step can be told from the others.
    if (!cmd) {
        *error = "no command of class " + std::to_string(cls.Get());
        return false;
    }
    // The list is set before fill runs, so fill sees the command with its items in place.
    cmd->SetItemList(items);
    if (fill)
        fill(cmd);
    if (CmdUtils::ProcessCommand(cmd) != kSuccess) {
        *error = ErrorUtils::GetGlobalErrorString().GetUTF8String();
        // Comes after the text has been copied out. Without the reset, this failure would stay in
        // the global error state after the step has reported it.
        ErrorUtils::ResetGlobalErrorCode();
        return false;
    }
    // Read after processing, because commands that create objects leave the new ones in their item
    // list. That is how InSpread, Enclose and ImageFrame get their results.
    if (result)
        *result = cmd->GetItemList();
    return true;
}

// Makes a fill function for Run that sets one data interface of the command. D has to be spelled
// out in the call, since it cannot be deduced from its nested Data type.
template <class D>
std::function<void(ICommand*)> With(const typename D::Data& value) {
    // Captures the value by copy, so the function does not depend on the lifetime of the caller's
    // argument.
    return [value](ICommand* cmd) {
        if (InterfacePtr<D> data = QueryOn<D>(cmd); data)
            data->Set(value);
    };
}
}  // namespace

DocumentBuilder::DocumentBuilder() = default;

// Like the other setters, this just records values for the next Build and leaves a document
// already built as it is.
DocumentBuilder& DocumentBuilder::PageSize(PMReal width, PMReal height) {
    fSetup.width = width;
    fSetup.height = height;
    return *this;
}

DocumentBuilder& DocumentBuilder::Pages(int32_t count) {
    fPages = count;
    return *this;
}

DocumentBuilder& DocumentBuilder::Facing(bool facing) {
    fSetup.facingPages = facing;
    return *this;
}

DocumentBuilder& DocumentBuilder::Margins(PMReal left, PMReal top, PMReal right, PMReal bottom) {
    fSetup.marginLeft = left;
    fSetup.marginTop = top;
    fSetup.marginRight = right;
    fSetup.marginBottom = bottom;
    return *this;
}

DocumentBuilder& DocumentBuilder::Columns(int32_t count, PMReal gutter) {
    fSetup.columnCount = count;
    fSetup.gutter = gutter;
    return *this;
}

DocumentBuilder& DocumentBuilder::Layer(const std::string& name, bool visible) {
    fLayers.emplace_back(name, visible);
    return *this;
}

// Keeps the page as an index, because there are no pages to refer to until Build has made the
// document.
DocumentBuilder& DocumentBuilder::Section(int32_t pageIndex, int32_t startNumber, const std::string& prefix,
                                          const std::string& name) {
    fSections.push_back(SectionStart{pageIndex, startNumber, prefix, name});
    return *this;
}

// Keeps the first reason it is given: a second failed check leaves fError alone. Run writes to
// fError directly and does replace older text.
bool DocumentBuilder::Check(bool ok, const std::string& reason) {
    if (!ok && fError.empty())
        fError = reason;
    return ok;
}

// Does nothing before Build has set fDb or when there is no current session.
void DocumentBuilder::Settle() {
    if (Session* session = Session::Current(); session && fDb)
        session->GetCommandProcessor().ClearUndoHistory(fDb);
}

UIDRef DocumentBuilder::GetDocument() const {
    return DocAccess::GetDocument(fDb);
}

// Makes the document, then its layers, then its sections. A failed layer or section does not stop
// the ones after it, but its error text stays in fError and turns the result into the null
// reference. In that case fDb already points to the new document.
UIDRef DocumentBuilder::Build() {
    fError.clear();
    const UIDRef document = DocumentFactory::NewDocument(fSetup, fPages);
    // A reference without a database is how a refused setup shows. Returning here leaves fDb as it
    // was.
    if (!Check(document.GetDataBase() != nullptr, "the document setup is out of range"))
        return UIDRef();
    fDb = document.GetDataBase();
    for (const auto& [name, visible] : fLayers) {
        NewLayerCmdData data;
        data.layerList = document;
        data.name = PMString(name, false);
        data.visible = visible;
        Check(Run(kNewLayerCmdBoss, UIDList(), With<INewLayerCmdData>(data), nullptr, &fError), fError);
    }
    for (const SectionStart& start : fSections) {
        SectionCmdData data;
        data.sectionList = document;
        // An index beyond the pages gives a reference with an invalid UID here, as GetPage does
        // not report an error itself.
        data.startPage = UIDRef(fDb, GetPage(start.pageIndex));
        data.settings.startNumber = start.startNumber;
        data.settings.prefix = PMString(start.prefix, false);
        data.settings.name = PMString(start.name, false);
        // A new document already has a section starting at its first page, so index 0 changes that
        // one. Section(0, 5) modifies it to start at 5, while Section(2, 1) adds a section from
        // the third page on.
        if (start.pageIndex == 0) {
            InterfacePtr<ISectionList> sections = Query<ISectionList>(document);
            const UIDList first(UIDRef(fDb, sections ? sections->GetNthSectionUID(0) : kInvalidUID));
            // This command takes two data interfaces, so the lambda applies two With functions to
            // it.
            Run(kModifySectionSettingsCmdBoss, first,
                [&](ICommand* cmd) {
                    With<ISectionCmdData>(data)(cmd);
                    With<IBoolData>(true)(cmd);
                },
                nullptr, &fError);
        } else {
            Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data), nullptr, &fError);
        }
    }
    Settle();
    return fError.empty() ? document : UIDRef();
}

// The index counts from 0 through the whole document. With three pages, 2 gives the last one, and
// 3 or -1 gives kInvalidUID.
UID DocumentBuilder::GetPage(int32_t pageIndex) const {
    const std::vector<UID> pages = DocAccess::GetPages(fDb);
    return pageIndex >= 0 && static_cast<size_t>(pageIndex) < pages.size() ? pages[static_cast<size_t>(pageIndex)]
                                                                           : kInvalidUID;
}

UID DocumentBuilder::GetSpread(int32_t spreadIndex) const {
    const std::vector<UID> spreads = DocAccess::GetSpreads(fDb);
    return spreadIndex >= 0 && static_cast<size_t>(spreadIndex) < spreads.size()
               ? spreads[static_cast<size_t>(spreadIndex)]
               : kInvalidUID;
}

// The default layer is found by its name and not by its position.
UID DocumentBuilder::GetLayer(const std::string& name) const {
    InterfacePtr<ILayerList> layers = Query<ILayerList>(GetDocument());
    if (!layers)
        return kInvalidUID;
    return layers->FindLayer(PMString(name.empty() ? std::string("Layer 1") : name, false));
}

// Gives the null reference when the spread is not found. Otherwise the database is set whatever
// the layer lookup gave, so the UID is the part to test.
UIDRef DocumentBuilder::GetSpreadLayer(int32_t pageIndex, const std::string& layer) const {
    InterfacePtr<ISpread> spread = Query<ISpread>(fDb, DocAccess::GetSpreadOf(fDb, GetPage(pageIndex)));
    return spread ? UIDRef(fDb, spread->GetSpreadLayerUID(GetLayer(layer))) : UIDRef();
}

// The common last step for new page items. The rectangle must already be in spread coordinates.
UIDRef DocumentBuilder::InSpread(UID spread, const PMRect& spreadRect, int32_t kind, int32_t columns,
                                 const PMRect& inset, const std::string& layer) {
    fError.clear();
    InterfacePtr<ISpread> s = Query<ISpread>(fDb, spread);
    const UID spreadLayer = s ? s->GetSpreadLayerUID(GetLayer(layer)) : kInvalidUID;
    if (!Check(spreadLayer.IsValid(), "no such spread or layer"))
        return UIDRef();
    NewPageItemCmdData data;
    data.parent = UIDRef(fDb, spreadLayer);
    // The callers pass NewPageItemCmdData enumerators as integers, so the cast restores the value
    // they started with.
    data.kind = static_cast<NewPageItemCmdData::Kind>(kind);
    data.bounds = spreadRect;
    // Set for every kind of item; callers other than TextFrame pass one column and a default
    // inset.
    data.textOptions.columnCount = columns;
    data.textOptions.inset = inset;
    UIDList made;
    if (!Run(kNewPageItemCmdBoss, UIDList(), With<INewPageItemCmdData>(data), &made, &fError))
        return UIDRef();
    Settle();
    return made.GetRef(0);
}

UIDRef DocumentBuilder::NewItem(int32_t pageIndex, const PMRect& rect, int32_t kind, int32_t columns,
                                const PMRect& inset, const std::string& layer) {
    const UID page = GetPage(pageIndex);
    if (!Check(page.IsValid(), "no such page"))
        return UIDRef();
    // Moves the rectangle by the page's corner in the spread. If the page starts at 100, 0, then
    // 10, 20, 60, 70 becomes 110, 20, 160, 70 and keeps its size.
    const PMRect pageBounds = SpreadLayout::GetPageBoundsInSpread(fDb, page);
    return InSpread(DocAccess::GetSpreadOf(fDb, page), rect.Offset(pageBounds.Left(), pageBounds.Top()), kind, columns,
                    inset, layer);
}

UIDRef DocumentBuilder::Rectangle(int32_t pageIndex, const PMRect& rect, const std::string& layer) {
    return NewItem(pageIndex, rect, NewPageItemCmdData::kRectangle, 1, PMRect(), layer);
}

UIDRef DocumentBuilder::Oval(int32_t pageIndex, const PMRect& rect, const std::string& layer) {
    return NewItem(pageIndex, rect, NewPageItemCmdData::kOval, 1, PMRect(), layer);
}

UIDRef DocumentBuilder::Line(int32_t pageIndex, const PMRect& rect, const std::string& layer) {
    return NewItem(pageIndex, rect, NewPageItemCmdData::kLine, 1, PMRect(), layer);
}

UIDRef DocumentBuilder::TextFrame(int32_t pageIndex, const PMRect& rect, int32_t columns, const PMRect& inset,
                                  const std::string& layer) {
    return NewItem(pageIndex, rect, NewPageItemCmdData::kTextFrame, columns, inset, layer);
}

// Goes straight to InSpread, so the rectangle is not moved by a page's position.
UIDRef DocumentBuilder::SpreadRectangle(int32_t spreadIndex, const PMRect& rect, const std::string& layer) {
    return InSpread(GetSpread(spreadIndex), rect, NewPageItemCmdData::kRectangle, 1, PMRect(), layer);
}

// Takes three commands: make the frame, import the file, place the result in the frame. The list
// that the import fills is the input of the placing, which is skipped if the import fails.
UIDRef DocumentBuilder::ImageFrame(int32_t pageIndex, const PMRect& rect, const std::string& file,
                                   const std::string& layer) {
    const UIDRef frame = Rectangle(pageIndex, rect, layer);
    // The reason is already in fError from the rectangle.
    if (!frame.GetDataBase())
        return UIDRef();
    UIDList image;
    if (!Run(kImportCmdBoss, UIDList(), With<IImportCmdData>(ImportCmdData{GetDocument(), IDFile(file)}), &image,
             &fError) ||
        !Run(kPlaceItemInGraphicFrameCmdBoss, image, With<IPlacePIData>(PlacePIData{frame, PMPoint(), PMPoint()}),
             nullptr, &fError)) {
        // The import may have succeeded before the placing failed, so the history is cleared on
        // this path too.
        Settle();
        return UIDRef();
    }
    Settle();
    return frame;
}

// Passes on the UIDs alone, so the items must come from this builder's document. A value other
// than kGroup or kButton makes a multi-state object.
UIDRef DocumentBuilder::Enclose(const std::vector<UIDRef>& items, int32_t what) {
    fError.clear();
    UIDList list(fDb);
    for (const UIDRef& item : items)
        list.Append(item.GetUID());
    const ClassID cls = what == kGroup ? kGroupCmdBoss : what == kButton ? kCreateButtonCmdBoss : kCreateMultiStateCmdBoss;
    UIDList made;
    if (!Run(cls, list, nullptr, &made, &fError))
        return UIDRef();
    Settle();
    return made.GetRef(0);
}

UIDRef DocumentBuilder::Group(const std::vector<UIDRef>& items) {
    return Enclose(items, kGroup);
}

UIDRef DocumentBuilder::Button(const std::vector<UIDRef>& items) {
    return Enclose(items, kButton);
}

UIDRef DocumentBuilder::MultiState(const std::vector<UIDRef>& items) {
    return Enclose(items, kMultiState);
}

bool DocumentBuilder::Fill(const UIDRef& item, const std::string& swatch, PMReal tint) {
    fError.clear();
    InterfacePtr<ISwatchList> swatches = Query<ISwatchList>(DocAccess::GetDocWorkspace(fDb));
    const UID uid = swatches ? swatches->FindSwatch(PMString(swatch, false)) : kInvalidUID;
    if (!Check(uid.IsValid(), "no such swatch"))
        return false;
    // The tint is set after the swatch and skipped if the swatch fails. Settle runs either way, so
    // a swatch set before a failed tint leaves nothing to undo.
    const bool ok = Run(kSetFillSwatchCmdBoss, UIDList(item), With<IUIDData>(UIDRef(fDb, uid)), nullptr, &fError) &&
                    Run(kSetFillTintCmdBoss, UIDList(item), With<IRealNumberData>(tint), nullptr, &fError);
    Settle();
    return ok;
}

bool DocumentBuilder::LockLayer(const std::string& layer, bool locked) {
    fError.clear();
    const bool ok =
        Run(kLockLayerCmdBoss, UIDList(UIDRef(fDb, GetLayer(layer))), With<IBoolData>(locked), nullptr, &fError);
    Settle();
    return ok;
}

// The command's flag means visible, hence the negation: HideLayer with its default of true sends
// false.
bool DocumentBuilder::HideLayer(const std::string& layer, bool hidden) {
    fError.clear();
    const bool ok =
        Run(kShowHideLayerCmdBoss, UIDList(UIDRef(fDb, GetLayer(layer))), With<IBoolData>(!hidden), nullptr, &fError);
    Settle();
    return ok;
}

// Sets the flag on the document directly, without processing a command.
bool DocumentBuilder::MakeTemplate() {
    InterfacePtr<IDocument> document = Query<IDocument>(GetDocument());
    if (!Check(document.get() != nullptr, "no document"))
        return false;
    document->SetTemplate(true);
    Settle();
    return true;
}

}  // namespace docfixture
