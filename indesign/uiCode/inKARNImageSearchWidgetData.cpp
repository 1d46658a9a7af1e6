/*
 * Passes the grid's calls to the host-independent model and turns the model's items into RGB
 * rasters when a drawing asks for them. The first getPreview for an item decodes its file or its
 * icon, and later calls return the stored record. The model calls back through its listener
 * interface: a change of data first drops the stored rasters and then goes out on the widget's
 * subject, while a change of selection is only told. Files and icons that cannot be decoded are
 * remembered as refused, because a redraw asks for them again.
 */
#include "indesign/uiCode/inKARNImageSearchWidgetData.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/FileUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/session/ISubject.h"
#include "host/session/WaitCursor.h"
#include "host/ui/ControlView.h"
#include "host/ui/IControlView.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/ImageImport.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNUIPictureImport.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"

#include <cstring>
#include <string>

namespace {
// Larger files are not previews.
constexpr std::uint64_t kMaxThumbnailFile = 64 * 1024 * 1024;
constexpr int32_t kIconBackground = 3;
constexpr int32_t kIconHighlight = 16;
// An icon delivered as PNG rather than GIF is shown at this edge.
constexpr int32_t kIconEdge = 32;
}  // namespace

inKARNImageSearchWidgetData::inKARNImageSearchWidgetData(HostObject& owner)
    : HostImpl<IinKARNImageSearchWidgetData>(owner) {
    // The listener is a private base, so this conversion is possible only inside the class. The
    // model is a member and does not outlive the listener it points to.
    fModel.setListener(this);
}

void inKARNImageSearchWidgetData::showClassification(const dtpObjectDetail& classification) {
    fModel.showClassification(classification);
}

void inKARNImageSearchWidgetData::search(const std::wstring& text, bool caseSensitive, bool freeText) {
    // The server's search and the previews' fetch can take a while.
    WaitCursor waiting;
    fModel.search(text, caseSensitive, freeText);
}

void inKARNImageSearchWidgetData::addItemLocation(const PMRect& rect, int32_t index) {
    // The model does not know the host's PMRect, so the edges go over as plain numbers in the
    // order left, top, right, bottom.
    fModel.addItemLocation({rect.Left(), rect.Top(), rect.Right(), rect.Bottom()}, index);
}

// The record stays owned by fPreviews: the pointer holds until the next dataChanged, so a caller
// must not keep it across a search or a browse. Null means that there is nothing to draw for the
// index.
const inKARNImageRecord* inKARNImageSearchWidgetData::getPreview(int32_t index) {
    if (index < 0 || index >= fModel.count()) return nullptr;
    // After dataChanged the vector is empty, and the first request makes one empty slot for each
    // item: 12 items give 12 null pointers, filled one by one as they are drawn.
    if (fPreviews.size() != static_cast<size_t>(fModel.count())) fPreviews.resize(static_cast<size_t>(fModel.count()));
    std::unique_ptr<Preview>& preview = fPreviews[static_cast<size_t>(index)];
    if (!preview) {
        const dtpImageSearchModel::ItemData& item = fModel.item(index);
        // A preview file takes precedence over the icon. If the file cannot be decoded the result
        // is null; the icon is not tried in its place.
        if (!item.previewFile.empty()) preview = getImagePreview(item.previewFile);
        else if (!item.iconName.empty()) preview = getIconPreview(item.iconName);
    }
    return preview ? &preview->record : nullptr;
}

std::unique_ptr<inKARNImageSearchWidgetData::Preview> inKARNImageSearchWidgetData::getImagePreview(
    const std::wstring& file) {
    const IDFile previewFile(dtpKARNStringUtils::toUTF8(file));
    // Without this test each redraw would open and decode an unreadable file again.
    if (fRefused.isRefused(previewFile)) return nullptr;
    // A missing file is reported but not put among the refused ones, so a later drawing finds it
    // once it exists.
    if (!FileUtils::Exists(previewFile)) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Unable to open file %ls", file.c_str());
        return nullptr;
    }
    // Tested by the importers through a stream; a file larger than any thumbnail is not opened.
    InterfacePtr<IPMStream> stream(inKARNUIPictureImport::openAtMost(previewFile, kMaxThumbnailFile));
    InterfacePtr<IImportPreview> reader(inKARNUIPictureImport::queryPreviewReader(stream.get()));
    auto preview = std::make_unique<Preview>();
    // Three bytes a pixel without row padding: 100 x 100 x 3 = 30000 bytes.
    const size_t size = static_cast<size_t>(kThumbnailEdge) * kThumbnailEdge * 3;
    bool drawn = false;
    if (reader) {
        preview->pixels.reset(new uint8_t[size]);
        // White beforehand, so that whatever the reader leaves untouched does not show
        // uninitialised memory.
        std::memset(preview->pixels.get(), 255, size);
        WaitCursor waiting;
        drawn = reader->DrawPreview(stream.get(), preview->pixels.get(), kThumbnailEdge, kThumbnailEdge);
    }
    // Reached with drawn still false both when no importer takes the file and when the importer
    // fails; either way the file is refused from now on.
    if (!drawn) {
        fRefused.refuse(previewFile);
        return nullptr;
    }
    // The record points into the buffer held by the same Preview. Moving the unique_ptr or
    // resizing fPreviews does not move that buffer, so the pointer stays good.
    preview->record = {kThumbnailEdge, kThumbnailEdge, kThumbnailEdge * 3, preview->pixels.get()};
    return preview;
}

// Tries the name as a GIF first, kept at its own size, and then as a picture for the host's
// import, drawn at kIconEdge. Both ways give a tightly packed RGB raster with a row length of
// width x 3.
std::unique_ptr<inKARNImageSearchWidgetData::Preview> inKARNImageSearchWidgetData::getIconPreview(
    const std::wstring& name) const {
    InterfacePtr<IInterfaceColors> colours(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    if (!colours) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "colors");
        return nullptr;
    }
    const RealAGMColor background = colours->GetRealAGMColor(kIconBackground);
    const RGBColor normal = inKARNUIViewDrawing::toRGB(background);
    const RGBColor highlight = inKARNUIViewDrawing::toRGB(colours->GetRealAGMColor(kIconHighlight));
    auto preview = std::make_unique<Preview>();
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    if (dtpKARNIconUtils::loadGIF(name, 0, 200, normal, highlight, icon) && icon && icon->normalPixels &&
        icon->width > 0 && icon->height > 0) {
        // The pixels are copied, so the preview does not depend on how long the icon loader keeps
        // its own. The cast on the width makes the whole product size_t; a 16 x 16 icon takes 768
        // bytes.
        const size_t size = static_cast<size_t>(icon->width) * icon->height * 3;
        preview->pixels.reset(new uint8_t[size]);
        std::memcpy(preview->pixels.get(), icon->normalPixels.get(), size);
        preview->record = {static_cast<int32_t>(icon->width), static_cast<int32_t>(icon->height),
                           static_cast<int32_t>(icon->width * 3), preview->pixels.get()};
        return preview;
    }
    // A server may deliver a type's icon as PNG: the host's image import reads it.
    icon = dtpKARNIconUtils::getIconData(name);
    if (!icon || icon->fileBytes.empty() || icon->refused) return nullptr;
    // The host decodes the picture whole: one that declares more pixels than an icon may have
    // is refused from its header.
    const std::string bytes(icon->fileBytes.begin(), icon->fileBytes.end());
    // The pixel cap must be tested first: the short circuit keeps the host's import away from a
    // picture that declares too many pixels.
    if (!dtpKARNIconUtils::withinPixelCap(icon->fileBytes) || !ImageImport::CanImport(bytes)) {
        // The mark sits on the icon's data, not on this preview, so that the test above can turn
        // the same data away at the next drawing.
        icon->refused = true;
        return nullptr;
    }
    const size_t size = static_cast<size_t>(kIconEdge) * kIconEdge * 3;
    preview->pixels.reset(new uint8_t[size]);
    // The raster starts in the interface's background colour, not in white as for files, so pixels
    // the import leaves alone match the colour given to the GIF loader.
    for (size_t i = 0; i < size; i += 3) {
        preview->pixels[i] = static_cast<uint8_t>(normal.red);
        preview->pixels[i + 1] = static_cast<uint8_t>(normal.green);
        preview->pixels[i + 2] = static_cast<uint8_t>(normal.blue);
    }
    if (!ImageImport::ReadInto(bytes, preview->pixels.get(), kIconEdge, kIconEdge)) return nullptr;
    preview->record = {kIconEdge, kIconEdge, kIconEdge * 3, preview->pixels.get()};
    return preview;
}

void inKARNImageSearchWidgetData::selectionChanged() { tell(kinKARNImageSearchSelectionChangedMessage); }

void inKARNImageSearchWidgetData::dataChanged() {
    // The previews must go before the change is told, since an observer may draw at once.
    // getPreview notices only a different count: if 20 items were replaced by 20 others, the old
    // pictures would otherwise appear under the new items.
    fPreviews.clear();
    // New items are a new user action: a row's server call that failed before may be asked again.
    dtpUIDBFacade::it()->rowsFilled();
    tell(kinKARNImageSearchDataChangedMessage);
}

// The palette attaches to the grid under the model's interface, so the changes go out under it.
void inKARNImageSearchWidgetData::tell(ClassID change) {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "subject");
        return;
    }
    subject->ModelChange(change, IID_IINKARNIMAGESEARCHWIDGETDATA, nullptr);
}

void inKARNImageSearchWidgetData::invalidate(const dtpImageSearchModel::Rect&) {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    // The headless host redraws whole views; the count shows the redraw asked for.
    if (auto* counted = dynamic_cast<ControlView*>(view.get())) counted->NoteRedraw();
}
