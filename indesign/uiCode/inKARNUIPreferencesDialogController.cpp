/*
 * Carries the application preferences between the shared data holder and the dialog's widgets.
 * InitializeDialogFields fills the widgets and notes the opening values of the preferences whose
 * change calls for a refresh, so it has to run before ApplyDialogFields. Validation looks at the
 * number fields alone. Applying copies the current holder, overwrites the copy from the widgets,
 * stores it and compares it with the opening values to choose what to refresh. An export takes the
 * same reading path, but over a default holder, and stores nothing in the application.
 */
#include "indesign/uiCode/inKARNUIPreferencesDialogController.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIColorNames.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNNumberField.h"
#include "indesign/uiCode/inKARNUIIDs.h"

#include <cmath>
#include <functional>
#include <vector>
#include <limits>

namespace {
// The widgets, by what they hold.
constexpr WidgetID kMultiGap{0xa7be0};
constexpr WidgetID kMultiDropCommitCount{0xa7b3d};
constexpr WidgetID kProcessFolder{0xa7b3f};
constexpr WidgetID kTemplatePath{0xa7b2f};
constexpr WidgetID kCacheSize{0xa7b31};
constexpr WidgetID kGalleyPlace{0xa7b2c};
constexpr WidgetID kFreeSpace{0xa7b2d};
constexpr WidgetID kTableFit{0xa7b39};
constexpr WidgetID kPresentationSource{0xa7b32};
constexpr WidgetID kUseDefaultAssetPath{0xa7b3b};
constexpr WidgetID kAssetLocation{0xa7b33};
constexpr WidgetID kNoteLayer{0xa7b35};
constexpr WidgetID kExcludeDoneNotes{0xa7b43};
constexpr WidgetID kPromptForVersion{0xa7b36};
constexpr WidgetID kShowAttributes{0xa7b2a};
constexpr WidgetID kShowTables{0xa7b3e};
constexpr WidgetID kShowImages{0xa7b2b};
constexpr WidgetID kShowIdAfterName{0xa7b41};
constexpr WidgetID kNoteColour{0xa7b37};
constexpr WidgetID kCurlTimeout{0xa7bff};
constexpr WidgetID kSoapTimeout{0xa7bfe};
constexpr WidgetID kAutoShowVersionUpdate{0xa7b3a};
constexpr WidgetID kAutoSaveBeforeDB{0xa7b42};
constexpr WidgetID kAutoRelinkAssets{0xa7b44};

// The position in this array is the preference's value: the stored source selects the entry by
// number, and the selected index is cast back when the dialog is read. The order must therefore
// stay in step with the PresentationSource enumeration.
const char* const kPresentationSourceKeys[] = {"0xa7b00kinKARNPrefsUseLocalKey", "0xa7b00kinKARNPrefsUseServerDefaultKey",
                                               "0xa7b00kinKARNPrefsUseServerRulesKey"};
// The order matters here too: the functions that set and read the drop-down take entry 0 as no
// attributes, 1 as all and 2 as those with text.
const char* const kShowAttributesKeys[] = {"0xa7b00kinKARNPrefsShowNoAttributesKey",
                                           "0xa7b00kinKARNPrefsShowAllAttributesKey",
                                           "0xa7b00kinKARNPrefsShowAttributesWithTextKey"};

// The number fields and what each takes: the ranges the preferences file is checked with.
struct NumberPreference {
    WidgetID widget;
    inKARNNumberRange range;
};
// Joins a widget to its limits and its label key. The label travels inside the range because
// ValidateDialogFields passes nothing but the range when it refuses a field.
constexpr NumberPreference field(WidgetID widget, const char* labelKey, const dtpKARNAppDataHolder::NumberRange& range) {
    return NumberPreference{widget, {labelKey, range.minimum, range.maximum}};
}
constexpr NumberPreference kGapField =
    field(kMultiGap, "0xa7b00kinKARNPrefsMultiGapKey", dtpKARNAppDataHolder::kMultiGapRange);
constexpr NumberPreference kCommitCountField = field(kMultiDropCommitCount, "0xa7b00kinKARNPrefsMultiDropCommitCountKey",
                                                     dtpKARNAppDataHolder::kMultiDropCommitCountRange);
constexpr NumberPreference kCacheSizeField =
    field(kCacheSize, "0xa7b00kinKARNPrefsCacheSizeKey", dtpKARNAppDataHolder::kCacheSizeRange);
constexpr NumberPreference kCurlTimeoutField =
    field(kCurlTimeout, "0xa7b00kinKARNPrefsCurlTimeoutKey", dtpKARNAppDataHolder::kCurlTimeoutRange);
constexpr NumberPreference kSoapTimeoutField =
    field(kSoapTimeout, "0xa7b00kinKARNPrefsSoapTimeoutKey", dtpKARNAppDataHolder::kSoapTimeoutRange);
// ValidateDialogFields walks this list in order, so when several fields are wrong the earliest one
// here is reported. A new number field has to be added here to be validated; readDialogFields uses
// the single constants and would not notice its absence.
constexpr const NumberPreference* kNumberPreferences[] = {&kGapField, &kCommitCountField, &kCacheSizeField,
                                                          &kCurlTimeoutField, &kSoapTimeoutField};

// What a field that is cleared or holds no number of its range leaves: the preference as it
// was, or its default when that was out of range too.
double keptPreference(const inKARNNumberRange& range, double previous, double byDefault) {
    // With a range of 1 to 60, a previous value of 30 is kept, while 0, 75 or a NaN gives
    // byDefault. The default itself is returned without a range check.
    return std::isfinite(previous) && previous >= range.minimum && previous <= range.maximum ? previous : byDefault;
}

// A drop-down shows its entries as they are: the labels are translated when filled.
PMString translated(const char* key) {
    PMString text{std::string_view(key), true};
    text.Translate();
    return text;
}

// An integer preference from a number field: truncated towards zero, held to the int range.
std::int32_t truncated(double value) {
    // A NaN compares false with both limits below and would reach the cast, so values that are not
    // finite are answered here with 0.
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    // The limits are tested while the number is still a double, because casting one that does not
    // fit an int32 is undefined behaviour. For example, 12.9 gives 12, -3.7 gives -3 and
    // 3000000000 gives 2147483647.
    if (whole <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (whole >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(whole);
}

}  // namespace

namespace {
// Field access by widget, each a quiet no-op for a widget the dialog lacks.
class Fields {
public:
    // The query runs again on every access, so no widget pointer is kept between calls and a
    // Fields object costs little to create.
    explicit Fields(std::function<IControlView*(WidgetID)> query) : fQuery(std::move(query)) {}

    void setNumber(WidgetID id, double number) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<ITextValue> value(widget, IID_ITEXTVALUE);
        if (value) value->SetTextFromValue(number, false);
    }
    std::wstring text(WidgetID id) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
        // A missing widget reads as empty text, the same as a field the user cleared.
        return data ? inKARNStringUtils::toStdWstring(data->GetString(), false) : std::wstring();
    }
    void setText(WidgetID id, const std::wstring& text) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
        if (!data) return;
        PMString shown = inKARNStringUtils::toPMString(text);
        // The text is user data such as a folder path and must be shown literally, not looked up
        // as a translation key.
        shown.SetTranslatable(false);
        data->SetString(shown, false);
    }
    bool checked(WidgetID id) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
        // A missing check box reads as not selected, so its preference is then written as false.
        return state && state->IsSelected();
    }
    void setChecked(WidgetID id, bool selected) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<ITriStateControlData> state(widget, IID_ITRISTATECONTROLDATA);
        if (state) state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, false);
    }
    int32_t selected(WidgetID id) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<IDropDownListController> list(widget, IID_IDROPDOWNLISTCONTROLLER);
        // A missing list answers -1, which callers have to handle as no choice made.
        return list ? list->GetSelected() : -1;
    }
    void select(WidgetID id, int32_t index) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<IDropDownListController> list(widget, IID_IDROPDOWNLISTCONTROLLER);
        if (list) list->Select(index, false);
    }
    void fill(WidgetID id, const std::vector<PMString>& entries) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
        if (!list) return;
        // The old entries go first, so that filling the same list twice does not show each entry
        // double.
        list->Clear();
        for (const PMString& entry : entries) list->AddString(entry);
    }
    PMString entry(WidgetID id, int32_t index) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
        // The bounds test lets callers pass on an index straight from selected(): -1 gives an
        // empty string instead of a read outside the list.
        return list && index >= 0 && index < list->Length() ? list->GetString(index) : PMString();
    }
    int32_t indexOf(WidgetID id, const PMString& text) const {
        InterfacePtr<IControlView> widget(fQuery(id));
        InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
        return list ? list->GetIndex(text) : -1;
    }

private:
    std::function<IControlView*(WidgetID)> fQuery;
};
}  // namespace

// Declares a local named fields in the member function that uses it. The lambda captures this to
// reach QueryDialogWidget, so the object must not outlive the controller.
#define PREFERENCE_FIELDS Fields fields([this](WidgetID id) { return QueryDialogWidget(id); })

// The option's number serves directly as the entry's index. A number outside 0 to 2, such as 5,
// selects entry 1, which shows all attributes.
void inKARNUIPreferencesDialogController::setShowAttributeControls(dtpKARNAppDataHolder::ShowAttributesOption option) {
    PREFERENCE_FIELDS;
    const int32_t entry = option >= 0 && option <= 2 ? static_cast<int32_t>(option) : 1;
    fields.select(kShowAttributes, entry);
}

// The counterpart of setShowAttributeControls. An empty selection (-1) falls into the default case
// together with entry 1, so both give all attributes.
dtpKARNAppDataHolder::ShowAttributesOption inKARNUIPreferencesDialogController::getAttributeInTreeControlData() const {
    PREFERENCE_FIELDS;
    switch (fields.selected(kShowAttributes)) {
    case 0: return dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES;
    case 2: return dtpKARNAppDataHolder::SHOW_ATTRIBUTES_WITH_TEXT;
    default: return dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
    }
}

void inKARNUIPreferencesDialogController::InitializeDialogFields(IActiveContext*) {
    PREFERENCE_FIELDS;
    const dtpKARNAppDataHolder& data = dtpKARNUtils::getKARNAppDataHolder(false);
    fields.setNumber(kMultiGap, data.multiGap);
    fields.setNumber(kMultiDropCommitCount, data.multiDropCommitCount);
    // The opening values are taken from the stored data as the widgets are filled.
    // ApplyDialogFields compares against them later, so a preference that triggers a refresh needs
    // its copy made here.
    fOpeningProcessFolder = data.getProcessFolder();
    fields.setText(kProcessFolder, fOpeningProcessFolder);
    fOpeningTemplatePath = data.templatePath;
    fields.setText(kTemplatePath, data.templatePath);
    fields.setNumber(kCacheSize, data.cacheSize);
    fields.setChecked(kGalleyPlace, data.galleyPlace);
    fields.setChecked(kFreeSpace, data.freeSpace);
    fields.setChecked(kTableFit, data.tableFit);
    std::vector<PMString> sources;
    for (const char* key : kPresentationSourceKeys) sources.push_back(translated(key));
    fields.fill(kPresentationSource, sources);
    // A drop-down has to be filled before an entry is selected, since the index refers to the
    // entries just added.
    fields.select(kPresentationSource, data.presentationSource);
    fields.setChecked(kUseDefaultAssetPath, data.useDefaultAssetPath);
    fOpeningAssetLocation = data.assetLocation;
    fields.setText(kAssetLocation, data.assetLocation);
    fields.setText(kNoteLayer, data.noteLayer);
    fields.setChecked(kExcludeDoneNotes, data.excludeDoneNotes);
    fields.setChecked(kPromptForVersion, data.promptForVersion);
    std::vector<PMString> options;
    for (const char* key : kShowAttributesKeys) options.push_back(translated(key));
    fields.fill(kShowAttributes, options);
    // This copy and the three after it belong to the structure tree. A change in attributes,
    // tables or images rebuilds the view, while a change in showing the ID after the name reloads
    // the database facade.
    fOpeningShowAttributes = data.showAttributes;
    setShowAttributeControls(data.showAttributes);
    fOpeningShowTables = data.showTables;
    fields.setChecked(kShowTables, data.showTables);
    fOpeningShowImages = data.showImages;
    fields.setChecked(kShowImages, data.showImages);
    fOpeningShowIdAfterName = data.showIdAfterName;
    fields.setChecked(kShowIdAfterName, data.showIdAfterName);
    std::vector<PMString> colours;
    // The names are listed as the host gives them, without passing through translated(), because
    // the chosen entry's text itself is stored as the note colour.
    for (const std::string& name : UIColorNames::All()) colours.emplace_back(name, false);
    fields.fill(kNoteColour, colours);
    // The colour is stored by name and not by index, so its position is looked up in the list
    // filled just above.
    fields.select(kNoteColour, fields.indexOf(kNoteColour, PMString(dtpKARNStringUtils::toUTF8(data.noteColour), false)));
    fields.setNumber(kCurlTimeout, data.curlTimeout);
    fields.setNumber(kSoapTimeout, data.soapTimeout);
    fields.setChecked(kAutoShowVersionUpdate, data.autoShowVersionUpdate);
    fields.setChecked(kAutoSaveBeforeDB, data.autoSaveBeforeDB);
    fields.setChecked(kAutoRelinkAssets, data.autoRelinkAssets);
}

// Stops at the first field whose text is refused, raises the alert for it and returns its widget.
// kDefaultWidgetId tells the host that nothing was refused and the dialog may go on to apply.
WidgetID inKARNUIPreferencesDialogController::ValidateDialogFields(IActiveContext*) {
    PREFERENCE_FIELDS;
    for (const NumberPreference* field : kNumberPreferences) {
        // The number read here is dropped. Only the verdict counts, and readDialogFields parses
        // the text again.
        double value = 0;
        if (inKARNNumberField::read(fields.text(field->widget), field->range, value) !=
            inKARNNumberField::Typed::Refused)
            continue;
        inKARNNumberField::refuse(field->range);
        return field->widget;
    }
    return kDefaultWidgetId;
}

// What the holder contains on entry matters: number fields without a usable value, a source
// outside the known ones and an unselected colour fall back on it. ApplyDialogFields passes the
// current preferences, exportPreferences a default holder.
void inKARNUIPreferencesDialogController::readDialogFields(dtpKARNAppDataHolder& holder) const {
    PREFERENCE_FIELDS;
    const dtpKARNAppDataHolder defaults;
    // Reads one number field, with the holder's own value as the fallback, or the default if that
    // value lies outside the range. For a range of 5 to 90, a cleared field keeps a previous 20
    // but replaces a previous 200 with the default.
    auto number = [&](const NumberPreference& field, double previous, double byDefault) {
        return inKARNNumberField::valueOr(fields.text(field.widget), field.range,
                                          keptPreference(field.range, previous, byDefault));
    };
    holder.multiGap = number(kGapField, holder.multiGap, defaults.multiGap);
    holder.multiDropCommitCount =
        truncated(number(kCommitCountField, holder.multiDropCommitCount, defaults.multiDropCommitCount));
    holder.setProcessFolder(fields.text(kProcessFolder));
    holder.templatePath = fields.text(kTemplatePath);
    holder.cacheSize = truncated(number(kCacheSizeField, holder.cacheSize, defaults.cacheSize));
    holder.galleyPlace = fields.checked(kGalleyPlace);
    holder.freeSpace = fields.checked(kFreeSpace);
    holder.tableFit = fields.checked(kTableFit);
    const int32_t source = fields.selected(kPresentationSource);
    // An index beyond the first and last source leaves the holder's value alone, so the cast never
    // produces a number outside the enumeration's span.
    if (source >= dtpKARNAppDataHolder::USE_LOCAL && source <= dtpKARNAppDataHolder::USE_SERVER_RULES)
        holder.presentationSource = static_cast<dtpKARNAppDataHolder::PresentationSource>(source);
    holder.useDefaultAssetPath = fields.checked(kUseDefaultAssetPath);
    holder.assetLocation = fields.text(kAssetLocation);
    holder.noteLayer = fields.text(kNoteLayer);
    holder.excludeDoneNotes = fields.checked(kExcludeDoneNotes);
    holder.promptForVersion = fields.checked(kPromptForVersion);
    // A stored colour the host does not list shows no entry; it is kept, not lost.
    const int32_t colour = fields.selected(kNoteColour);
    if (colour >= 0) holder.noteColour = inKARNStringUtils::toStdWstring(fields.entry(kNoteColour, colour), false);
    holder.curlTimeout = truncated(number(kCurlTimeoutField, holder.curlTimeout, defaults.curlTimeout));
    holder.soapTimeout = truncated(number(kSoapTimeoutField, holder.soapTimeout, defaults.soapTimeout));
    holder.autoShowVersionUpdate = fields.checked(kAutoShowVersionUpdate);
    holder.autoSaveBeforeDB = fields.checked(kAutoSaveBeforeDB);
    holder.autoRelinkAssets = fields.checked(kAutoRelinkAssets);
}

// Works on a copy, so the shared preferences change in one step once every field has been read.
// The comparisons at the end use the copy, not the widgets.
void inKARNUIPreferencesDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    PREFERENCE_FIELDS;
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    readDialogFields(data);
    // The four tree options are read here and not in readDialogFields, which is why an exported
    // file carries their default values whatever the dialog shows.
    data.showImages = fields.checked(kShowImages);
    data.showAttributes = getAttributeInTreeControlData();
    data.showTables = fields.checked(kShowTables);
    data.showIdAfterName = fields.checked(kShowIdAfterName);
    // Relinking on opening is the "ARA" preference now; a log setting no longer decides it.
    dtpLog::it().removeDynamicConfigSetting("relinkAssetsWhenOpeningDocument");
    // The store comes before the refreshes, so that whatever they rebuild runs with the new
    // preferences already in place.
    dtpKARNUtils::setKARNAppDataHolder(data);

    // Comparing with the opening values means that pressing OK without an edit rebuilds nothing. A
    // change in either path is enough to refresh both the drop-down and the template cache.
    if (data.templatePath != fOpeningTemplatePath || data.assetLocation != fOpeningAssetLocation) {
        dtpKARNTreeViewUtils::buildTemplateDropDown();
        Session* session = Session::Current();
        // Without a session the pointer stays null. That is logged below as an assertion, and the
        // remaining refreshes still take place.
        InterfacePtr<IinKARNLogicCmd> logic(
            static_cast<IinKARNLogicCmd*>(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
        if (logic) logic->flushTemplateCache();
        else dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
    }
    if (data.getProcessFolder() != fOpeningProcessFolder) dtpProcessFolderChange::it.notify();
    // One rebuild covers any mix of the three changes. The old tree is emptied before the view is
    // created anew.
    if (data.showAttributes != fOpeningShowAttributes || data.showTables != fOpeningShowTables ||
        data.showImages != fOpeningShowImages) {
        dtpKARNTreeViewUtils::emptyTree();
        dtpKARNTreeViewUtils::createView();
    }
    // Tested apart from the rebuild above, so both can happen in one OK. Without a facade there is
    // nothing to reload.
    if (data.showIdAfterName != fOpeningShowIdAfterName)
        if (dtpUIDBFacade* facade = dtpUIDBFacade::it()) facade->reload();
}

// Starts from a default holder and reads the widgets as they stand, so edits not yet applied reach
// the file while the application's own preferences stay unchanged. ValidateDialogFields is not
// called here; a number field with unusable text is written with its default.
bool inKARNUIPreferencesDialogController::exportPreferences(const IDFile& file) const {
    dtpKARNAppDataHolder defaults;
    readDialogFields(defaults);
    // UTF-8: a folder or note layer beyond Latin-1 reads back as it was.
    const std::string text = dtpKARNStringUtils::toUTF8(defaults.toString());
    // Into the host's folders only as a plain file of one name there, through a new file renamed
    // over it; anywhere else the user chose, as the file is.
    const std::wstring path = dtpKARNStringUtils::fromUTF8(file.GetPath());
    // The user's alone: the preferences hold the server's address, and the host trusts the file
    // only while no other user may write it.
    if (!dtpKARNAssetUtils::writeData(path, std::vector<std::uint8_t>(text.begin(), text.end()), true, 0600)) {
        // The path was widened above, which is what %ls expects. The failure is both reported here
        // and returned to the caller.
        dtpReportError::method(__FILE__, __LINE__, __func__, "Couldn't write to '%ls'", path.c_str());
        return false;
    }
    return true;
}
