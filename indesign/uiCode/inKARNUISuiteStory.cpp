/*
 * Finds what a suite's selection points at and moves page-item data to and from it. The functions
 * keep no state: those that take a suite query the target interfaces of its object, and the others
 * work on the references they are given. Reading takes the data directly from the item, while
 * storing goes through a host command. Failures come back as false, an error code or an untouched
 * argument, usually with an assertion naming the missing part.
 */
#include "indesign/uiCode/inKARNUISuiteStory.h"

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
#include "host/ui/ISelectionTargets.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

namespace inKARNUISuiteStory {

// The quiet flag silences the assertions and does not alter the result, which suits callers for
// whom a selection without text is normal. On false, found may be half filled, with the story set
// and no frames, so it should be used only after true.
bool storyFrames(const IPMUnknown& suite, StoryFrames& found, bool quiet) {
    InterfacePtr<ITextTarget> target(static_cast<ITextTarget*>(suite.QueryInterface(IID_ITEXTTARGET)));
    if (!target) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "textTarget");
        return false;
    }
    found.story = target->GetStory();
    // The text model is queried only to prove that the reference is a story; the pointer itself is
    // not kept.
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
    // Written before it is checked, so after false the argument may hold an invalid UID or one
    // without a hierarchy.
    graphicFrame = hierarchy->GetParentUID();
    if (graphicFrame == kInvalidUID ||
        !InterfacePtr<IHierarchy>(UIDRef(story.GetDataBase(), graphicFrame), IID_IHIERARCHY)) {
        if (!quiet) dtpAssert::method(__FILE__, __LINE__, __func__, "parentHier");
        return false;
    }
    return true;
}

// A null reference alone would be ambiguous: present separates a suite without a table target from
// a target that has no table to give.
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
    // A table without a valid element reference is an ordinary case and gives false without an
    // assertion, unlike a missing interface.
    if (!element.IsValid()) return false;
    InterfacePtr<IIDXMLElement> xml(static_cast<IIDXMLElement*>(element.Instantiate(IID_IIDXMLELEMENT)));
    if (!xml) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElement");
        return false;
    }
    // The tag only has to contain the word, in capitals and at any position: KARNTABLE2 matches,
    // while Table does not.
    return dtpKARNStringUtils::fromUTF16(xml->GetTagString().GetUTF16()).find(L"KARNTABLE") != std::wstring::npos;
}

// Only the first item is read. With an empty target or a missing interface, holder is left as it
// was, so the caller should start with a meaningful default.
void readData(const UIDList& target, dtpKARNPageItemDataHolder& holder) {
    if (target.IsEmpty()) return;
    InterfacePtr<IinKARNPageItemData> data(target.GetRef(0), IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "data");
        return;
    }
    holder = data->getData();
}

// The base suite's applyTo ends here, without a tint. The result is 1 when the command or its data
// interface is missing, otherwise the command's own code, with 0 for success. An empty target is
// not filtered out; the command runs with an empty list.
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
    // Both the data and the item list must be on the command before it is processed, as it
    // receives nothing else from here.
    data->setData(holder);
    command->SetItemList(target);
    return CmdUtils::ProcessCommand(command);
}

bool hasObject(const UIDRef& ref, int64_t start, int64_t end) {
    Session* session = Session::Current();
    InterfacePtr<IinKARNLogicCmd> logic(
        static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
    // Without the logic interface the answer is a plain false, with no assertion, the same as for
    // a range that has no object.
    if (!logic) return false;
    return !logic->getDataForSelection(ref, static_cast<long>(start), static_cast<long>(end)).object.empty();
}

}  // namespace inKARNUISuiteStory
