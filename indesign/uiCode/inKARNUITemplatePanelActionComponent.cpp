/*
 * Runs the template panel's menu commands and works out their enabled and checked states from the
 * front document's data level, the stored preferences and the current selection. The two tag
 * commands open one dialog resource with a different title and flag, while the four type commands
 * share one mapping from action to number, used both to execute them and to show their state.
 * Changing the type stores the document data first and notifies the observers afterwards; toggling
 * adornments stores the preference before it runs a command on the open documents.
 */
#include "indesign/uiCode/inKARNUITemplatePanelActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/ISelection.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

namespace {

// Accepts the same four numbers that typeOfAction can return. A type added there but not here
// could be set from the menu, yet its tag and adornment entries would stay disabled.
bool isTemplateType(int32_t type) { return type == 1 || type == 4 || type == 6 || type == 7; }

// The front document's template type; false without document data.
bool frontTemplateType(int32_t& type) {
    // The output is written on success alone, so the result has to be checked before the number
    // means anything.
    dtpKARNDocDataHolder holder;
    if (!dtpKARNUtils::getKARNDocDataHolder(holder)) return false;
    type = holder.dataLevel;
    return true;
}

// Returns -1 for an action that sets no type. Callers test for >= 0, and 0, which setTemplateType
// treats as not yet set, cannot be chosen from the menu.
int32_t typeOfAction(ActionID action) {
    if (action == kinKARNTPPublicationTemplateActionID) return 6;
    if (action == kinKARNTPPageTemplateActionID) return 4;
    if (action == kinKARNTPProductTemplateActionID) return 1;
    if (action == kinKARNTPPriceTemplateActionID) return 7;
    return -1;
}

// A null context leads to a null selection manager, so the returned pointer has to be tested
// before use, as UpdateActionStates does.
InterfacePtr<IinKARNUISuite> suiteOf(IActiveContext* context) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    return InterfacePtr<IinKARNUISuite>(selection, IID_IINKARNUISUITE);
}

}  // namespace

void inKARNUITemplatePanelActionComponent::DoAction(IActiveContext*, ActionID action, IControlView*) {
    if (action == kinKARNTPInsertCondTagActionID) {
        inKARNUIUtils::showDialog(kinKARNUITextTagOptionsDialogResourceID, true,
                                  PMString("0xa7b00kinKARNTPInsertCondKey"), false);
    } else if (action == kinKARNTPInsertRepeatTagActionID) {
        inKARNUIUtils::showDialog(kinKARNUITextTagOptionsDialogResourceID, true,
                                  PMString("0xa7b00kinKARNTPInsertRepeatKey"), true);
    } else if (action == kinKARNTPShowAdornmentsActionID) {
        toggleShowAdornments();
    } else if (const int32_t type = typeOfAction(action); type >= 0) {
        setTemplateType(type);
    }
}

void inKARNUITemplatePanelActionComponent::UpdateActionStates(IActiveContext* context, IActionStateList* list,
                                                              IControlView*) {
    if (!list) return;
    int32_t type = 0;
    // The two flags differ for a document whose data is still at level 0: the four type entries
    // are enabled so that a first type can be chosen, while the tag and adornment entries stay
    // disabled.
    const bool hasData = frontTemplateType(type);
    const bool isTemplate = hasData && isTemplateType(type);
    InterfacePtr<IinKARNUISuite> suite = suiteOf(context);
    for (int32_t n = 0; n < list->Length(); ++n) {
        const ActionID action = list->GetNthAction(n);
        if (action == kinKARNTPInsertCondTagActionID || action == kinKARNTPInsertRepeatTagActionID) {
            list->SetNthActionState(n, isTemplate && suite && suite->canCreateTextTag() ? kEnabledAction
                                                                                        : kDisabled_Unselected);
        } else if (action == kinKARNTPShowAdornmentsActionID) {
            const bool shown = dtpKARNUtils::getKARNAppDataHolder(false).showAdornments;
            list->SetNthActionState(n, !isTemplate ? kDisabled_Unselected
                                                   : static_cast<int16_t>(shown ? kEnabledAction | kSelectedAction
                                                                                : kEnabledAction));
        } else if (const int32_t wanted = typeOfAction(action); wanted >= 0) {
            // At level 4 the page entry gets the enabled and selected flags together and the other
            // three types just the enabled one. An action that matches none of the branches keeps
            // the state it had in the list.
            list->SetNthActionState(n, !hasData ? kDisabled_Unselected
                                                : static_cast<int16_t>(type == wanted ? kEnabledAction | kSelectedAction
                                                                                      : kEnabledAction));
        }
    }
}

void inKARNUITemplatePanelActionComponent::setTemplateType(int32_t type) {
    dtpKARNDocDataHolder holder;
    if (!dtpKARNUtils::getKARNDocDataHolder(holder)) return;
    if (holder.dataLevel == type) return;
    // Level 0 is replaced without asking, whereas going from 4 to 6 needs the user's consent.
    // Choosing the current type again has already returned above, with no question and no
    // notification.
    if (holder.dataLevel != 0 &&
        !dtpShowQuestion::method(__FILE__, __LINE__, __func__, "0xa7b00kChangeTemplateTypeKey"))
        return;
    holder.dataLevel = static_cast<dtpKARNDocDataHolder::DataChoice>(type);
    // The data is stored before the notification because handleDocumentType in the panel observer
    // reads the type back from the document; told earlier, it could still find the old one.
    inKARNUIUtils::setKARNDocData(holder);
    DbTemplateTypeChange::it.notify();
}

void inKARNUITemplatePanelActionComponent::toggleShowAdornments() {
    dtpKARNAppDataHolder preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    preferences.showAdornments = !preferences.showAdornments;
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    Session* session = Session::Current();
    if (!session) return;
    for (Database* db : session->GetApplication().GetDocuments()) {
        if (!db) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
            return;
        }
        InterfacePtr<IinKARNLogicDocCmd> cmd(UIDRef(db, db->GetRootUID()), IID_IINKARNLOGICDOCCMD);
        if (!cmd) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "docKARNCmd");
            return;
        }
        // Passes the new value instead of toggling per document, so documents that differed before
        // end up alike.
        cmd->adornPageItems(preferences.showAdornments);
    }
}
