// The commands on placed graphics and their links.

#include "host/cmd/IStringData.h"
#include "host/core/FileUtils.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/ITransform.h"
#include "host/doc/ImageFile.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/ItemOps.h"
#include "host/doc/ObjectTree.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cmath>

namespace {
// Imports a PNG or JPEG file: a graphic of its native size without parent, linked to the
// file.
class ImportCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Place"); }
    void Do() override {
        const ImportCmdData data = GetData<IImportCmdData>();
        Database* db = data.document.GetDataBase();
        InterfacePtr<ILinkManager> links = db ? Query<ILinkManager>(DocAccess::GetDocument(db)) : InterfacePtr<ILinkManager>();
        if (!links)
            return (void)Fail(kBadItemListError, "Place: no document");
        ImageFile::Info info;
        std::string reason;
        const ImageFile::Status status = ImageFile::ReadInfo(data.file, &info, &reason);
        if (status != ImageFile::Status::kOK)
            return (void)Fail(status == ImageFile::Status::kUnreadable ? kFileReadError : kImageFormatError,
                              "Place: " + reason);
        const UID image = db->NewUID(kImageItemClass);
        Query<IGeometry>(db, image)->SetPathBoundingBox(PMRect(0, 0, info.width, info.height));
        const UID link = db->NewUID(kLinkClass);
        InterfacePtr<ILink> linkData = Query<ILink>(db, link);
        linkData->SetFile(data.file);
        linkData->SetObjectUID(image);
        links->AddLink(link);
        Query<IDataLink>(db, image)->SetLinkUID(link);
        SetItemList(UIDList(UIDRef(db, image)));
    }
};

// Puts the graphic of the item list into a frame, in front of its other content.
class PlaceItemInGraphicFrameCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Place in Frame"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const PlacePIData data = GetData<IPlacePIData>();
        if (!db || GetItemList().Length() != 1 || !DocAccess::IsPageItem(db, GetItemList().At(0)))
            return (void)Fail(kBadItemListError, "Place in Frame: one graphic at a time");
        const UID graphic = GetItemList().At(0);
        InterfacePtr<IGraphicFrameData> frame =
            data.frame.GetDataBase() == db ? Query<IGraphicFrameData>(data.frame) : InterfacePtr<IGraphicFrameData>();
        if (!frame || frame->IsTextFrame() || DocAccess::IsSelfOrAncestor(db, graphic, data.frame.GetUID()))
            return (void)Fail(kBadItemListError, "Place in Frame: no graphic frame");
        if (DocAccess::IsOnLockedLayer(db, data.frame.GetUID()))
            return (void)Fail(kLayerLockedError, "Place in Frame: the layer is locked");
        for (PMReal v : {data.topLeft.x, data.topLeft.y, data.bottomRight.x, data.bottomRight.y})
            if (!std::isfinite(v))
                return (void)Fail(kInvalidDataError, "Place in Frame: position out of range");
        const PMRect frameBounds = Query<IGeometry>(data.frame)->GetPathBoundingBox();
        const PMRect content = Query<IGeometry>(db, graphic)->GetPathBoundingBox();
        PMRect target = PMRect(data.topLeft, data.bottomRight).Offset(frameBounds.Left(), frameBounds.Top());
        // Two equal points place the graphic at its own size.
        if (target.Width() <= 0 || target.Height() <= 0)
            target = PMRect(target.LeftTop(), {target.Left() + content.Width(), target.Top() + content.Height()});
        const PMReal sx = content.Width() > 0 ? target.Width() / content.Width() : 1;
        const PMReal sy = content.Height() > 0 ? target.Height() / content.Height() : 1;
        if (DocAccess::GetParent(db, graphic).IsValid())
            ItemOps::Detach(db, graphic);
        Query<IHierarchy>(data.frame)->AddChild(graphic, -1);
        Query<ITransform>(db, graphic)->SetInnerToParentMatrix(PMMatrix::Translation(-content.Left(), -content.Top())
                                                                   .Then(PMMatrix::Scale(sx > 0 ? sx : 1, sy > 0 ? sy : 1))
                                                                   .Then(PMMatrix::Translation(target.Left(), target.Top())));
    }
};

// The format of a linked file: read from the file, or told by its name when it is missing.
ImageFile::Format FormatOf(const IDFile& file) {
    ImageFile::Info info;
    if (ImageFile::ReadInfo(file, &info) == ImageFile::Status::kOK)
        return info.format;
    std::string extension = std::filesystem::path(file.GetPath()).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".png")
        return ImageFile::Format::kPNG;
    if (extension == ".jpg" || extension == ".jpeg")
        return ImageFile::Format::kJPEG;
    return ImageFile::Format::kUnknown;
}

// A file of another format is imported anew: a new graphic takes the old one's place, its
// position and its link, and the old graphic goes with whatever plug-ins kept on it.
UID ReplaceGraphic(Database* db, UID link, UID old) {
    const UID parent = DocAccess::GetParent(db, old);
    InterfacePtr<IHierarchy> parentHierarchy = Query<IHierarchy>(db, parent);
    const int32_t index = parentHierarchy ? parentHierarchy->GetChildIndex(old) : -1;
    InterfacePtr<ITransform> oldTransform = Query<ITransform>(db, old);
    const PMMatrix matrix = oldTransform ? oldTransform->GetInnerToParentMatrix() : PMMatrix();
    oldTransform.reset();
    // The link stays: it is the new graphic's.
    if (InterfacePtr<IDataLink> oldLink = Query<IDataLink>(db, old); oldLink)
        oldLink->SetLinkUID(kInvalidUID);
    DeleteContext(db).DeleteObject(old);
    const UID graphic = db->NewUID(kImageItemClass);
    Query<ITransform>(db, graphic)->SetInnerToParentMatrix(matrix);
    Query<IDataLink>(db, graphic)->SetLinkUID(link);
    if (parentHierarchy)
        parentHierarchy->AddChild(graphic, index);
    return graphic;
}

// Points the links of the item list at another file (the string data: its path). The
// graphic of a link whose file can be read takes the file's native size; a missing file
// only changes the path. A file of another format than the graphic's (PNG for JPEG) is
// imported anew, as a new graphic in the old one's place (see ReplaceGraphic), so that
// the link-update responders, which hear of the relink before and after, meet an object
// without the data plug-ins kept on the old one.
class RelinkCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Relink"); }
    void Do() override {
        Database* db = GetItemDataBase();
        InterfacePtr<IStringData> path = InterfacePtr<IStringData>(this, IID_ISTRINGDATA);
        const IDFile file(path ? path->GetString().GetUTF8String() : std::string());
        if (!db || GetItemList().IsEmpty() || file.IsEmpty())
            return (void)Fail(kBadItemListError, "Relink: no links or no file");
        for (UID uid : GetItemList().GetUIDs())
            if (!Query<ILink>(db, uid))
                return (void)Fail(kBadItemListError, "Relink: not a link");
        ImageFile::Info info;
        std::string reason;
        const bool exists = FileUtils::Exists(file);
        if (exists && ImageFile::ReadInfo(file, &info, &reason) != ImageFile::Status::kOK)
            return (void)Fail(kImageFormatError, "Relink: " + reason);
        if (Session* session = Session::Current())
            session->SignalLinkUpdate(kBeforeUpdateLinkSignalResponderService, this);
        for (UID uid : GetItemList().GetUIDs()) {
            InterfacePtr<ILink> link = Query<ILink>(db, uid);
            UID object = link->GetObjectUID();
            const ImageFile::Format format = FormatOf(link->GetFile());
            if (exists && Query<IDataLink>(db, object) && format != ImageFile::Format::kUnknown &&
                format != info.format) {
                object = ReplaceGraphic(db, uid, object);
                link->SetObjectUID(object);
            }
            link->SetFile(file);
            if (InterfacePtr<IGeometry> graphic = Query<IGeometry>(db, object); graphic && exists)
                graphic->SetPathBoundingBox(PMRect(0, 0, info.width, info.height));
        }
    }
    void DoNotify() override {
        if (Session* session = Session::Current())
            session->SignalLinkUpdate(kAfterUpdateLinkSignalResponderService, this);
    }
};
}  // namespace

void RegisterGraphicCommands(ObjectModel& model) {
    RegisterCommands(model, {
                                {kImportCmdBoss, ImplementationID(0x1CE3), "kImportCmdBoss",
                                 &MakeImplementation<ImportCmd>, {IID_IIMPORTCMDDATA}},
                                {kPlaceItemInGraphicFrameCmdBoss, ImplementationID(0x1CE4),
                                 "kPlaceItemInGraphicFrameCmdBoss", &MakeImplementation<PlaceItemInGraphicFrameCmd>,
                                 {IID_IPLACEPIDATA}},
                                {kRelinkCmdBoss, ImplementationID(0x1CE5), "kRelinkCmdBoss",
                                 &MakeImplementation<RelinkCmd>, {IID_ISTRINGDATA}},
                            });
}
