// The commands on sections.

#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ItemsFollowPages.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SectionCmdData.h"

#include <algorithm>

namespace {
// Compares UIDs only, so the caller must pass the database the page belongs to.
bool IsDocumentPage(const Database* db, UID page) {
    const std::vector<UID> pages = DocAccess::GetPages(db);
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

// Another section than the given one that starts at the page.
bool OtherSectionStartsAt(const Database* db, UID page, UID except) {
    // Looks only at sections that hold pages, so one whose start page is gone never blocks a page.
    // Passing kInvalidUID as the exception leaves no section out.
    for (const PageNumbering::SectionStart& start : PageNumbering::GetSectionStarts(db)) {
        InterfacePtr<ISection> section = Query<ISection>(db, start.section);
        if (start.section != except && section && section->GetStartPageUID() == page)
            return true;
    }
    return false;
}

// Works on its own copy, so the command's data stays as given. Prefix, marker and name are a
// user's words and must not be taken for keys to translate.
SectionSettings PlainTexts(SectionSettings settings) {
    settings.prefix.SetTranslatable(false);
    settings.marker.SetTranslatable(false);
    settings.name.SetTranslatable(false);
    return settings;
}

// Starts a section at a page: the data's start page.
class NewSectionCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Section"); }
    void Do() override {
        const SectionCmdData data = GetData<ISectionCmdData>();
        Database* db = data.startPage.GetDataBase();
        // Both checks come before the first change, so a refused command leaves the document as it
        // was.
        if (!db || !IsDocumentPage(db, data.startPage.GetUID()))
            return (void)Fail(kBadItemListError, "New Section: the start page is no document page");
        if (OtherSectionStartsAt(db, data.startPage.GetUID(), kInvalidUID))
            return (void)Fail(kInvalidDataError, "New Section: a section starts at that page already");
        SectionSettings settings = PlainTexts(data.settings);
        settings.startPage = data.startPage.GetUID();
        // A new section can renumber the pages after it, and page numbers decide on which side a
        // page is placed. The keeper is therefore made while the old layout still holds and
        // applied once the section exists; made later, it would know only the new layout.
        ItemsFollowPages keeper(db);
        const UID section = DocumentStructure::NewSection(db, settings);
        keeper.Apply();
        // The new section becomes the item list, which is how the caller learns its UID.
        SetItemList(UIDList(UIDRef(db, section)));
    }
};

// Changes the sections of the item list. The flag makes them number from the start number
// given rather than on from the section before.
class ModifySectionSettingsCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Section Options"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!db || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Section Options: no section");
        const SectionCmdData data = GetData<ISectionCmdData>();
        const bool ownNumbering = GetData<IBoolData>();
        // The whole list is checked before any section is changed, so a wrong item at the end does
        // not leave the earlier ones modified.
        for (UID uid : GetItemList().GetUIDs())
            if (!Query<ISection>(db, uid))
                return (void)Fail(kBadItemListError, "Section Options: not a section");
        // A start page that is missing or belongs to another database counts as not given, and the
        // sections then keep their own start pages.
        const UID startPage = data.startPage.GetDataBase() == db ? data.startPage.GetUID() : kInvalidUID;
        // A single section is left out of its own search, so giving it the page it already starts
        // at is accepted.
        if (startPage.IsValid() &&
            (!IsDocumentPage(db, startPage) ||
             (GetItemList().Length() == 1 && OtherSectionStartsAt(db, startPage, GetItemList().At(0)))))
            return (void)Fail(kInvalidDataError, "Section Options: the start page cannot start this section");
        // One keeper spans the whole loop: it is made before the first section changes and applied
        // after the last, so items are moved once, for the final numbering.
        ItemsFollowPages keeper(db);
        for (UID uid : GetItemList().GetUIDs()) {
            InterfacePtr<ISection> section = Query<ISection>(db, uid);
            // Settings are replaced as a whole, not merged: prefix, marker, name and style all
            // come from the data, for each section listed.
            SectionSettings settings = PlainTexts(data.settings);
            settings.startPage = startPage.IsValid() ? startPage : section->GetStartPageUID();
            // The flag can only switch continuing off. With start number 5 and the flag set, the
            // pages run 5, 6, 7 even if the data says to continue; without the flag the data's own
            // choice stands.
            if (ownNumbering)
                settings.continueNumbering = false;
            section->SetSettings(settings);
        }
        keeper.Apply();
    }
};
}  // namespace

void RegisterSectionCommands(ObjectModel& model) {
    // Each entry lists the data interfaces its command reads in Do: both need the section data,
    // and only the change of settings also needs the flag.
    RegisterCommands(model, {
                                {kNewSectionCmdBoss, ImplementationID(0x1CCA), "kNewSectionCmdBoss",
                                 &MakeImplementation<NewSectionCmd>, {IID_ISECTIONCMDDATA}},
                                {kModifySectionSettingsCmdBoss, ImplementationID(0x1CCB),
                                 "kModifySectionSettingsCmdBoss", &MakeImplementation<ModifySectionSettingsCmd>,
                                 {IID_ISECTIONCMDDATA, IID_IBOOLDATA}},
                            });
}
