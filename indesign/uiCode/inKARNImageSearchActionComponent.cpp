/*
 * Switches the stored search options from the palette's menu and reports their state back to it.
 * DoAction changes a copy of the preferences and stores it; UpdateActionStates reads the stored
 * ones again for the ticks, so the two methods share nothing but the preferences.
 */
#include "indesign/uiCode/inKARNImageSearchActionComponent.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "host/ui/IActiveContext.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"
#include "indesign/uiCode/inKARNImageSearchPaletteUtils.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNImageSearchActionComponent::DoAction(IActiveContext* context, ActionID action, IControlView*) {
    // A copy, so a change takes effect only when it is stored at the end.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    if (action == kinKARNImageSearchCaseSensitiveActionID) {
        preferences.isCaseSensitive = !preferences.isCaseSensitive;
    } else if (action == kinKARNImageSearchFreeTextActionID) {
        preferences.isUseFullTextIndex = !preferences.isUseFullTextIndex;
    } else if (action == kinKARNImageSearchShowAttributesActionID) {
        preferences.isShowDetails = !preferences.isShowDetails;
        // Passes false to keep the gap measured at the palette's first display: with the list
        // hidden, the grid reaches past the separator and a new measurement would be wrong.
        inKARNImageSearchPaletteUtils::showAttributes(preferences.isShowDetails, false);
    } else if (action == kinKARNImageSearchSaveTemplateActionID) {
        inKARNUIUtils::saveTemplateAsDocument(context);
    }
    dtpKARNUtils::setKARNAppDataHolder(preferences);
}

void inKARNImageSearchActionComponent::UpdateActionStates(IActiveContext* context, IActionStateList* list,
                                                          IControlView*) {
    const dtpKARNAppDataHolder& preferences = dtpKARNUtils::getKARNAppDataHolder(false);
    // A tick is the selected flag added to the enabled one, so these options can be chosen whether
    // on or off.
    const auto ticked = [](bool on) { return static_cast<int16_t>(on ? kEnabledAction | kSelectedAction : kEnabledAction); };
    for (int32_t n = 0; n < list->Length(); ++n) {
        // The list may hold actions in any order or number; one that matches none of the four
        // keeps its state. Saving a template is enabled only with a context that has a document.
        const ActionID action = list->GetNthAction(n);
        if (action == kinKARNImageSearchCaseSensitiveActionID)
            list->SetNthActionState(n, ticked(preferences.isCaseSensitive));
        else if (action == kinKARNImageSearchFreeTextActionID)
            list->SetNthActionState(n, ticked(preferences.isUseFullTextIndex));
        else if (action == kinKARNImageSearchShowAttributesActionID)
            list->SetNthActionState(n, ticked(preferences.isShowDetails));
        else if (action == kinKARNImageSearchSaveTemplateActionID)
            list->SetNthActionState(n, context && context->GetContextDocument() ? kEnabledAction : kDisabled_Unselected);
    }
}
