#include "indesign/uiCode/inKARNUISuiteTextCSB.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/IHierarchy.h"
#include "host/session/Session.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITableModel.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/ui/ISelection.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <algorithm>

namespace {

// The story of the text target with its frame list; false, with the assertion named, when a
// part is missing (quietly when asked so).
struct StoryFrames {
    UIDRef story;
    InterfacePtr<IFrameList> frames;
};

bool storyFrames(const IPMUnknown& suite, StoryFrames& found, bool quiet) {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(suite.QueryInterface(IID_ITEXTTARGET)));
    if (!target) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "textTarget");
        return false;
    }
    found.story = target->GetStory();
    if (!InterfacePtr<ITextModel>(found.story, IID_ITEXTMODEL)) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return false;
    }
    found.frames = InterfacePtr<IFrameList>(found.story, IID_IFRAMELIST);
    if (!found.frames) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return false;
    }
    return true;
}

// The graphic frame that holds a text frame of the story: the parent of its text item.
bool graphicFrameOf(const UIDRef& story, UID frame, UID& graphicFrame, bool quiet) {
    if (frame == kInvalidUID) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "textFrame");
        return false;
    }
    InterfacePtr<IHierarchy> hierarchy(UIDRef(story.GetDataBase(), frame), IID_IHIERARCHY);
    if (!hierarchy) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "textHier");
        return false;
    }
    graphicFrame = hierarchy->GetParentUID();
    if (graphicFrame == kInvalidUID || !InterfacePtr<IHierarchy>(UIDRef(story.GetDataBase(), graphicFrame), IID_IHIERARCHY)) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "parentHier");
        return false;
    }
    return true;
}

UIDRef tableModelRef(const IPMUnknown& suite, bool& present) {
    InterfacePtr<ITableTarget> target(static_cast<ITableTarget*>(suite.QueryInterface(IID_ITABLETARGET)));
    present = target != nullptr;
    return target ? target->GetModel() : UIDRef();
}

// The element of the table names a server table.
bool isServerTable(const UIDRef& table) {
    InterfacePtr<IXMLReferenceData> reference(table, IID_IXMLREFERENCEDATA);
    if (!reference) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlRefData");
        return false;
    }
    const XMLReference element = reference->GetReference();
    if (!element.IsValid()) return false;
    InterfacePtr<IIDXMLElement> xml(static_cast<IIDXMLElement*>(element.Instantiate(IID_IIDXMLELEMENT)));
    if (!xml) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElement");
        return false;
    }
    return dtpKARNStringUtils::fromUTF16(xml->GetTagString().GetUTF16()).find(L"KARNTABLE") != std::wstring::npos;
}

void readData(const UIDList& target, dtpKARNPageItemDataHolder& holder) {
    if (target.IsEmpty()) return;
    InterfacePtr<IinKARNPageItemData> data(target.GetRef(0), IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return;
    }
    holder = data->getData();
}

int32_t storeData(const UIDList& target, const dtpKARNPageItemDataHolder& holder) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return 1;
    }
    InterfacePtr<IinKARNPageItemData> data(command, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return 1;
    }
    data->setData(holder);
    command->SetItemList(target);
    return CmdUtils::ProcessCommand(command);
}

bool hasObject(const UIDRef& ref, int64_t start, int64_t end) {
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    if (!logic) return false;
    return !logic->getDataForSelection(ref, static_cast<long>(start), static_cast<long>(end)).object.empty();
}

}  // namespace

UIDList inKARNUISuiteTextCSB::getTemplateTarget() const {
    StoryFrames found;
    if (!storyFrames(*this, found, false)) return UIDList();
    UIDList result(found.story.GetDataBase());
    for (int32_t index = 0; index < found.frames->GetFrameCount(); ++index) {
        UID graphicFrame;
        if (!graphicFrameOf(found.story, found.frames->GetNthFrameUID(index), graphicFrame, false)) break;
        result.Append(graphicFrame);
    }
    return result;
}

bool inKARNUISuiteTextCSB::canApplyinKARNTemplateTextFrameData() { return !getTemplateTarget().IsEmpty(); }

void inKARNUISuiteTextCSB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    readData(getTemplateTarget(), holder);
}

int32_t inKARNUISuiteTextCSB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return storeData(getTemplateTarget(), holder);
}

bool inKARNUISuiteTextCSB::canGetTextSelection() {
    StoryFrames found;
    if (!storyFrames(*this, found, true)) return false;
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    const int32_t frame = found.frames->GetFrameIndexForText(target->GetStart());
    UID graphicFrame;
    return frame >= 0 && graphicFrameOf(found.story, found.frames->GetNthFrameUID(frame), graphicFrame, true);
}

void inKARNUISuiteTextCSB::getTextSelection(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    if (wholeTable) {
        bool present = false;
        const UIDRef table = tableModelRef(*this, present);
        if (!present) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
            return;
        }
        if (table.GetDataBase() != nullptr) {
            ref = table;
            start = -1;
            end = -1;
            return;
        }
    }
    StoryFrames found;
    if (!storyFrames(*this, found, false)) return;
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    const int32_t frame = found.frames->GetFrameIndexForText(target->GetStart());
    UID graphicFrame;
    if (!graphicFrameOf(found.story, frame >= 0 ? found.frames->GetNthFrameUID(frame) : kInvalidUID, graphicFrame, false))
        return;
    ref = UIDRef(found.story.GetDataBase(), graphicFrame);
    start = target->GetStart();
    end = target->GetEnd();
}

bool inKARNUISuiteTextCSB::canCreateTextTag() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    getTextSelection(false, ref, start, end);
    if (ref.GetDataBase() == nullptr || ref.GetUID() == kInvalidUID || start >= end) return false;
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    return logic && logic->isValidTagRange(ref, static_cast<long>(start), static_cast<long>(end));
}

void inKARNUISuiteTextCSB::getCreateTextTag(UIDRef& ref, int64_t& start, int64_t& end) {
    getTextSelection(isVarelTable(), ref, start, end);
}

bool inKARNUISuiteTextCSB::canSetSelectedText() {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    return target && InterfacePtr<ITextModel>(target->GetStory(), IID_ITEXTMODEL);
}

void inKARNUISuiteTextCSB::setSelectedText(int64_t start, int64_t end) {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(QueryInterface(IID_ITEXTTARGET)));
    if (!target) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textTarget");
        return;
    }
    const UIDRef story = target->GetStory();
    if (!InterfacePtr<ITextModel>(story, IID_ITEXTMODEL)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return;
    }
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(start, 0));
    const int32_t to = std::max(static_cast<int32_t>(std::max<int64_t>(end, 0)), from);
    target->SetTextRange(story, from, to);
}

bool inKARNUISuiteTextCSB::isGotoSelectionPossible() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    getTextSelection(false, ref, start, end);
    return hasObject(ref, start, end);
}

void inKARNUISuiteTextCSB::getSelectionProperties(bool wholeTable, UIDRef& ref, int64_t& start, int64_t& end) {
    getTextSelection(wholeTable, ref, start, end);
}

bool inKARNUISuiteTextCSB::canEdit() {
    InterfacePtr<ISelectionEditability> editability(
        static_cast<ISelectionEditability*>(QueryInterface(IID_ISELECTIONEDITABILITY)));
    return editability && editability->IsEditable() != 0;
}

bool inKARNUISuiteTextCSB::isVarelTable() const {
    bool present = false;
    const UIDRef table = tableModelRef(*this, present);
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return false;
    }
    if (table.GetDataBase() == nullptr) return false;
    return isServerTable(table);
}

UIDList inKARNUISuiteTableCSB::getTemplateTarget() const {
    bool present = false;
    const UIDRef table = tableModelRef(*this, present);
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return UIDList();
    }
    if (!InterfacePtr<ITableModel>(table, IID_ITABLEMODEL)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableModel");
        return UIDList();
    }
    return UIDList(table);
}

void inKARNUISuiteTableCSB::getinKARNPageItemData(dtpKARNPageItemDataHolder& holder) {
    readData(getTemplateTarget(), holder);
}

int32_t inKARNUISuiteTableCSB::applyinKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    return storeData(getTemplateTarget(), holder);
}

// The table suite has no text range of its own: it asks with what its base leaves, the null
// reference, so a table selection alone never goes to an object.
bool inKARNUISuiteTableCSB::isGotoSelectionPossible() {
    UIDRef ref;
    int64_t start = 0;
    int64_t end = 0;
    getCreateTextTag(ref, start, end);
    return hasObject(ref, start, end);
}

void inKARNUISuiteTableCSB::getSelectionProperties(bool, UIDRef& ref, int64_t& start, int64_t& end) {
    getTextSelection(isVarelTable(), ref, start, end);
}

bool inKARNUISuiteTableCSB::canEdit() {
    InterfacePtr<ISelectionEditability> editability(
        static_cast<ISelectionEditability*>(QueryInterface(IID_ISELECTIONEDITABILITY)));
    return editability && editability->IsEditable() != 0;
}

bool inKARNUISuiteTableCSB::isVarelTable() const {
    bool present = false;
    const UIDRef table = tableModelRef(*this, present);
    if (!present) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tableTarget");
        return false;
    }
    return isServerTable(table);
}
