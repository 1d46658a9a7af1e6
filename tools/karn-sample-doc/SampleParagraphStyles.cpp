/*
 * Looks up a paragraph style by name in the builder's document and creates it through a host
 * command when it is missing. Repeated calls with one name therefore lead to the same style, and
 * callers need the document built first, as its database is used at once.
 */
#include "tools/karn-sample-doc/SampleParagraphStyles.h"

#include "host/core/InterfacePtr.h"
#include "host/doc/DocAccess.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/text/IStyleGroupManager.h"
#include "host/text/IStyleInfo.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"
#include "host/text/TextStyles.h"
#include "tools/karn-sample-doc/HostCommands.h"

namespace karnsample {

UIDRef sampleParagraphStyle(docfixture::DocumentBuilder& document, const SampleParagraphStyle& style,
                            std::string& error)
{
    Database* db = document.GetDataBase();
    InterfacePtr<IStyleGroupManager> manager = TextStyles::QueryManager(db, IStyleInfo::kParagraphStyle);
    if (!manager) {
        error = "the document has no paragraph styles";
        return UIDRef();
    }
    // An existing style is returned as it stands: its face is neither compared with style.face nor
    // changed, so the first definition of a name wins.
    if (const UID found = manager->FindByName(PMString(style.name, false)); found.IsValid()) return UIDRef(db, found);
    UIDList made;
    const bool done = processCommand(
        kCreateParaStyleCmdBoss, UIDList(DocAccess::GetDocWorkspace(db)),
        [&](ICommand& command) {
            InterfacePtr<IStyleInfo> info = QueryOn<IStyleInfo>(&command);
            info->SetName(PMString(style.name, false));
            TextAttributes attributes;
            attributes.Set(kTextAttrFontStyleBoss, style.face);
            info->SetAttributes(attributes);
            QueryOn<IUIDData>(&command)->Set(UIDRef(db, kInvalidUID));
        },
        error, &made);
    // A command that succeeds but reports no new style is a failure too, since GetRef(0) below
    // needs an entry. In that case `error` may still be empty and gets a reason of its own.
    if (!done || made.Length() == 0) {
        if (error.empty()) error = "no style made";
        error = std::string("paragraph style ") + style.name + ": " + error;
        return UIDRef();
    }
    return made.GetRef(0);
}

}  // namespace karnsample
