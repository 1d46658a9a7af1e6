/*
 * Makes at most one item per object, a frame on a spread or a graphic anchored in text, and
 * remembers it in fFrame and fCreated. The two ways exclude each other: create needs located
 * settings, while the inline operations refuse to run with them. For an inline, an item without
 * parent is drawn or copied first; the static makeInline then inserts an anchor character in the
 * story and ties the item to it. When anchoring fails, makeInline takes the character out again
 * and anchoredOrDeleted removes the item. The two helper getters give null until an item exists.
 */
#include "indesign/logicCode/inKARNPageItemAssetNewHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/PMRect.h"
#include "host/doc/QueryUtils.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "host/text/IInlineData.h"
#include "host/text/IStyleInfo.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextCmdData.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method("indesign/logicCode/inKARNPageItemAssetNewHelper", __LINE__, function, what);
}

// A new object of the host class, asked for the interface; null when it cannot be made.
template <class Interface>
InterfacePtr<Interface> createHostObject(ClassID cls, PMIID iid) {
    Session* session = Session::Current();
    if (session == nullptr) return InterfacePtr<Interface>();
    // This pointer holds the reference from the creation and drops it on return; the result
    // queries the interface again and so has a reference of its own.
    InterfacePtr<IPMUnknown> object(session->GetObjectModel().CreateObject(cls, iid));
    return InterfacePtr<Interface>(object.get(), iid);
}

// The first copy of the item in the document, without parent; the null reference when the
// copy failed.
UIDRef copyIntoDocument(const UIDRef& item, const UIDRef& document) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyToDocumentCmdBoss));
    if (!command) {
        missing("makeInline", "copyCmd");
        return UIDRef::gNull;
    }
    InterfacePtr<ICopyCmdData> data = QueryOn<ICopyCmdData>(command.get());
    if (!data) {
        missing("makeInline", "copyCmdData");
        return UIDRef::gNull;
    }
    InterfacePtr<IPMUnknown> handler =
        createHostObject<IPMUnknown>(kDataExchangeHandlerClass, IID_IDATAEXCHANGEHANDLER);
    if (!handler) {
        missing("makeInline", "dataExchangeHandler");
        return UIDRef::gNull;
    }
    CopyCmdData copy;
    copy.items = UIDList(item);
    copy.target = document;
    copy.handler = handler;
    data->Set(copy);
    if (!inKARNLogicUtils::processCommand(command)) return UIDRef::gNull;
    // The source went in through the command data, so the item list is read here as output, after
    // processing. One item was given, so the first entry is its copy; an empty list counts as
    // failure even though the command succeeded.
    const UIDList& made = command->GetItemList();
    return made.Length() > 0 ? made.GetRef(0) : UIDRef::gNull;
}

// An item made for an inline that could not be anchored would stay in the document without
// a place; it goes again.
UIDRef anchoredOrDeleted(const UIDRef& anchored, const UIDRef& item) {
    // The result is null whenever the item had to be deleted, whether or not the delete worked, so
    // callers need to test only this one reference.
    if (!anchored.IsNull()) return anchored;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (command) {
        command->SetItemList(UIDList(item));
        inKARNLogicUtils::processCommand(command);
    }
    return anchored;
}

// The item itself or its nearest ancestor that is anchored in text, with a reference for the
// caller; null when there is none.
IInlineData* queryAnchoredInline(const UIDRef& item) {
    Database* database = item.GetDataBase();
    UID current = item.GetUID();
    // Tries the item itself, then parent after parent. For a graphic inside an anchored frame the
    // graphic has no inline data and the frame one step up supplies it; an invalid parent UID
    // means the top was reached.
    while (current.IsValid()) {
        if (InterfacePtr<IInlineData> inlineData = Query<IInlineData>(database, current); inlineData) {
            // forget hands the reference to the caller; a plain return of the raw pointer would
            // release it as inlineData goes out of scope.
            return inlineData.forget();
        }
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(database, current);
        if (!hierarchy) {
            missing("getSrcParaStyle", "itemHier");
            return nullptr;
        }
        current = hierarchy->GetParentUID();
    }
    missing("getSrcParaStyle", "inlineData");
    return nullptr;
}

}  // namespace

bool inKARNPageItemAssetNewHelper::setLocation(const dtpLocation& location, double right, double bottom) {
    return fSettings.setLocation(location, right, bottom);
}

bool inKARNPageItemAssetNewHelper::setLocation(const dtpPageItemText* item) {
    return fSettings.setLocation(item);
}

bool inKARNPageItemAssetNewHelper::setDocument(dtpDocument& document) {
    return fSettings.setDocument(document);
}

// The result is true for any name, so it tells the caller nothing about whether the layer exists.
bool inKARNPageItemAssetNewHelper::setLayer(const std::wstring& layerName, bool createLayer) {
    fSettings.setLayer(layerName, createLayer);
    return true;
}

// A repeated call after a success returns true and makes no second frame. Without a location
// nothing is attempted.
bool inKARNPageItemAssetNewHelper::create() {
    if (!fSettings.isLocated() || fCreated) return fCreated;
    UIDRef parent = UIDRef::gNull;
    PMRect rect;
    if (!fSettings.getCreateData(parent, rect)) return false;
    InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
    if (!paths) {
        missing(__func__, "pathUtils");
        return false;
    }
    const UIDRef frame = paths->CreateRectangleSpline(parent, rect);
    // Both members change together and only for a valid frame, so a failed attempt leaves the
    // object ready for another try.
    if (!frame.IsNull()) {
        fFrame = frame;
        fCreated = true;
    }
    return fCreated;
}

// The common gate of the inline operations: with located settings or an item already made they do
// not run, which keeps one object to one item. Only a missing text model asserts; the other
// refusals are silent.
ITextModel* inKARNPageItemAssetNewHelper::queryInlineTarget(const dtpPageItemText* item, const char* function) const {
    if (fSettings.isLocated() || fCreated || item == nullptr) return nullptr;
    const dtpPageItemTextHelper* text = item->getPageItemTextHelper();
    if (text == nullptr) return nullptr;
    ITextModel* model = text->getTextModel();
    if (model == nullptr) missing(function, "textModel");
    return model;
}

// The result tells whether this object has an item, not whether this call made it. A second call
// after a success changes nothing and still returns true.
bool inKARNPageItemAssetNewHelper::createInline(const dtpPageItemText* item, long position, double width,
                                                double height) {
    InterfacePtr<ITextModel> model(queryInlineTarget(item, __func__));
    if (!model) return fCreated;
    const UIDRef frame = createInline(model.get(), position, width, height);
    if (!frame.IsNull()) {
        fFrame = frame;
        fCreated = true;
    }
    return fCreated;
}

bool inKARNPageItemAssetNewHelper::makeInline(const dtpPageItemText* item, long position,
                                              const dtpPageItemIDData& source) {
    const UIDRef sourceItem = inKARNLogicUtils::getUIDRef(source);
    if (sourceItem.IsNull()) return fCreated;
    InterfacePtr<ITextModel> model(queryInlineTarget(item, __func__));
    if (!model) return fCreated;

    // The style crosses over by name, since a style UID has meaning only in its own database and
    // the source may lie in another document. It is applied while the position still addresses the
    // existing text, before the anchor character shifts it.
    applyStyleToDest(*model, getSrcParaStyle(source), position);
    // An inline lives in its story's document; without a document of its own the helper
    // copies there.
    const UIDRef document =
        fSettings.getDocument().IsNull() ? inKARNLogicUtils::getDocumentUIDRef(model.get()) : fSettings.getDocument();
    const UIDRef copy = copyIntoDocument(sourceItem, document);
    // Same value as fCreated here, because queryInlineTarget gives a model only while nothing has
    // been created.
    if (copy.IsNull()) return false;
    const UIDRef made = anchoredOrDeleted(makeInline(model.get(), position, copy), copy);
    if (!made.IsNull()) {
        fFrame = made;
        fCreated = true;
    }
    return fCreated;
}

UIDRef inKARNPageItemAssetNewHelper::createInline(ITextModel* model, long position, double width, double height) {
    if (model == nullptr) return UIDRef::gNull;
    InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
    if (!paths) {
        missing("createInline", "pathUtils");
        return UIDRef::gNull;
    }
    // A parent reference with the invalid UID names the database but no parent, as makeInline
    // expects of its item. The rectangle starts at the origin, so width 120 and height 80 give
    // PMRect(0, 0, 120, 80).
    const UIDRef frame = paths->CreateRectangleSpline(UIDRef(::GetDataBase(model), kInvalidUID),
                                                      PMRect(0, 0, width, height));
    if (frame.IsNull()) return UIDRef::gNull;
    return anchoredOrDeleted(makeInline(model, position, frame), frame);
}

// Works in two commands, inserting the anchor character and then tying the item to it. For
// position 12 the character U+FFFC goes in at 12 and the former character 12 moves to 13; the
// second command gets the range 12 to 12. If that fails, one character is deleted at 12 and the
// text is as before.
UIDRef inKARNPageItemAssetNewHelper::makeInline(ITextModel* model, long position, const UIDRef& item) {
    if (item.IsNull() || model == nullptr) return UIDRef::gNull;
    InterfacePtr<ITextModelCmds> commands = QueryOn<ITextModelCmds>(model);
    if (!commands) {
        missing("makeInline", "textModelCmds");
        return UIDRef::gNull;
    }
    const auto at = static_cast<TextIndex>(position);
    InterfacePtr<ICommand> insert(commands->InsertCmd(at, std::u16string(1, u'\uFFFC')));
    if (!insert) {
        missing("makeInline", "insertTextCmd");
        return UIDRef::gNull;
    }
    if (!inKARNLogicUtils::processCommand(insert)) return UIDRef::gNull;

    InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeILGCmdBoss));
    InterfacePtr<IRangeData> range = change ? QueryOn<IRangeData>(change.get()) : InterfacePtr<IRangeData>();
    InterfacePtr<IUIDData> itemData = change ? QueryOn<IUIDData>(change.get()) : InterfacePtr<IUIDData>();
    // The anchor character is in the story from here on, so no check below may return early. Each
    // failure leaves changed false and falls through to the deletion.
    bool changed = false;
    if (!change) {
        missing("makeInline", "changeILGCmd");
    } else if (!range) {
        missing("makeInline", "rangeData");
    } else if (!itemData) {
        missing("makeInline", "ilgUIDData");
    } else {
        range->Set(RangeData{at, at});
        itemData->Set(item);
        // The command's item list names the story that is changed; the item to anchor travels
        // separately in the UID data.
        change->SetItemList(UIDList(::GetUIDRef(model)));
        changed = inKARNLogicUtils::processCommand(change);
    }
    if (changed) return item;
    // The anchor character would stand in the text for nothing.
    inKARNLogicUtils::processCommand(InterfacePtr<ICommand>(commands->DeleteCmd(at, 1)));
    return UIDRef::gNull;
}

// Goes from the item to its anchor, from there to a story and index, and asks the host's paragraph
// style suite through a text target set on that place. Each missing link in this chain gives the
// empty name.
PMString inKARNPageItemAssetNewHelper::getSrcParaStyle(const dtpPageItemIDData& source) {
    const UIDRef item = inKARNLogicUtils::getUIDRef(source);
    if (item.IsNull()) return PMString();
    InterfacePtr<IInlineData> inlineData(queryAnchoredInline(item));
    if (!inlineData) return PMString();
    Database* database = item.GetDataBase();
    InterfacePtr<ITextTarget> target = createHostObject<ITextTarget>(kTextTargetBoss, IID_ITEXTTARGET);
    if (!target) {
        missing(__func__, "mtTarget");
        return PMString();
    }
    const UIDRef story(database, inlineData->GetStoryUID());
    // The model itself is not needed; the query only makes sure that the UID names a story before
    // the target is set on it.
    if (!Query<ITextModel>(story)) {
        missing(__func__, "itemModel");
        return PMString();
    }
    // A negative index is raised to 0, so -1 asks about the start of the story. Equal start and
    // end make an insertion point, which is enough to find the paragraph around it.
    const TextIndex at = std::max<TextIndex>(0, inlineData->GetTextIndex());
    target->SetTextRange(story, at, at);
    InterfacePtr<IParagraphStyleSuite> suite = QueryOn<IParagraphStyleSuite>(target.get());
    if (!suite) {
        missing(__func__, "paraStyleSuite");
        return PMString();
    }
    if (!inKARNLogicUtils::queryDocument(story)) {
        missing(__func__, "doc");
        return PMString();
    }
    // The suite answers with a UID of the source database, so it must be resolved there; only the
    // name can be looked up in another document.
    InterfacePtr<IStyleInfo> style = Query<IStyleInfo>(database, suite->GetParagraphStyleUID());
    if (!style) {
        missing(__func__, "paraStyleInfo");
        return PMString();
    }
    return style->GetName();
}

void inKARNPageItemAssetNewHelper::applyStyleToDest(ITextModel& model, const PMString& style, long position) {
    InterfacePtr<IDocument> document = inKARNLogicUtils::queryDocument(&model);
    if (!document) {
        missing(__func__, "destDoc");
        return;
    }
    InterfacePtr<IWorkspace> workspace(document->GetDocWorkspace(), IID_IWORKSPACE);
    if (!workspace) {
        missing(__func__, "iWorkspace");
        return;
    }
    // The name is looked up in the workspace of the story's own document, which makes the UID
    // valid for the command below.
    const UID styleUID = inKARNCompatUtils::getParaStyleUID(workspace.get(), style);
    if (!styleUID.IsValid()) return;
    InterfacePtr<ITextModelCmds> commands = QueryOn<ITextModelCmds>(&model);
    if (!commands) {
        missing(__func__, "textModelCmds");
        return;
    }
    // A length of one is enough, because the style goes to the paragraph attribute strand and so
    // takes hold of the whole paragraph around the position.
    inKARNLogicUtils::processCommand(InterfacePtr<ICommand>(
        commands->ApplyStyleCmd(static_cast<TextIndex>(position), 1, styleUID, kParaAttrStrandBoss)));
}

// Each call allocates a new helper on the created item and this object keeps no pointer to it; the
// same goes for getPageItemAssetHelper.
dtpPageItemHelper* inKARNPageItemAssetNewHelper::getPageItemHelper() {
    return fCreated ? new inKARNPageItemHelper(fFrame) : nullptr;
}

dtpPageItemAssetHelper* inKARNPageItemAssetNewHelper::getPageItemAssetHelper() {
    return fCreated ? new inKARNPageItemAssetHelper(fFrame) : nullptr;
}
