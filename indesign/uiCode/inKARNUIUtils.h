#pragma once

// The host operations that the user-interface plug-in's actions, panels, dialogs and services
// share: opening the plug-in's dialogs, finding the logic plug-in's document facade of the
// front document, the document data, the host's locale, and saving before a server save.
// A missing host object is an assertion line in the log and a neutral answer.

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"

#include <cstdint>

class dtpKARNDocDataHolder;
class IActiveContext;
class IinKARNLogicDocCmd;

class inKARNUIUtils {
public:
    // Opens the plug-in's dialog resource; with waiting the call returns when the dialog has
    // closed, without it at once. False when the dialog was not opened.
    static bool showDialog(uint32_t resourceID, bool waiting);
    // As above, with the window's title (a localisation key the host translates).
    static bool showDialog(uint32_t resourceID, bool waiting, const PMString& title);
    // As above, handing the value to the dialog first through its panel's boolean data, which
    // the controller reads when it initialises; a panel without it keeps the dialog closed.
    static bool showDialog(uint32_t resourceID, bool waiting, const PMString& title, bool value);
    // The name of an undo step as the Edit menu shows it: the localisation key's text.
    static PMString undoStepName(const char* key);
    // The last flag the host is given when it makes a dialog: set for the dialogs that the
    // user may resize (the list is the plug-in's own).
    static bool lastCreationFlag(uint32_t resourceID);

    // The database update dialog (3200), as write-back or as update, and waits.
    static void showDBUpdateDialog(bool writeBack);
    // The mounted items dialog (4725), remounting or unlocking, and waits.
    static void showMountedItemsDialog(bool remount);

    // The logic plug-in's document facade of the front layout document, referenced for the
    // caller; null (with the assertion "doc" when there is no document) otherwise.
    static IinKARNLogicDocCmd* queryDocCommand();
    // The same for the document of the active context (assertion "doc" when it has none).
    static IinKARNLogicDocCmd* queryDocCommand(IActiveContext* context);

    // The data of the active context's document; the empty holder when there is none.
    static const dtpKARNDocDataHolder& getKARNDocDataHolder();
    // Stores the holder on the active context's document through the logic plug-in's set-document-data
    // command; a failed command leaves the document as it was.
    static void setKARNDocData(const dtpKARNDocDataHolder& holder);

    // Brings the page of the context's document whose shown number is the given one into the
    // active layout view; nothing when no page has that number.
    static void scrollToPage(IActiveContext* context, int pageNumber);
    // Shows the host's XML structure pane when it is hidden and hides it when shown.
    static void toggleStructureView();
    // True when the front document is one of the logic plug-in's and its structure pane is
    // shown.
    static bool structureViewShown();

    // True when the host runs as the copy-editing product: by the locale's feature set.
    static bool isUnderInCopy();

    // A template in front becomes a plain document under a file the user chooses: the file is
    // the document's from now on and its data no longer names a server object. A document
    // that is not a template gets an alert saying so.
    static void saveTemplateAsDocument(IActiveContext* context);

    // True when the document may be saved to the server now: it has a file and no unsaved
    // changes, saving it first when the "save before a server save" preference asks for it;
    // otherwise an error alert asks the user to save it to disk first.
    static bool checkForUnSavedDocument(const UIDRef& document);
    // Saves the document to its file; a failure is reported with the host's error.
    static bool saveDocument(const UIDRef& document);
};
