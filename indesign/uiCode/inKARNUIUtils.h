#pragma once

// The host operations that the user-interface plug-in's actions, panels, dialogs and services
// share: opening the plug-in's dialogs, finding the logic plug-in's document facade of the
// front document, the document data, the host's locale, and saving before a server save.
// A missing host object is an assertion line in the log and a neutral answer.

#include "host/core/PMString.h"
#include "host/db/UIDRef.h"

#include <cstdint>

class dtpKARNDocDataHolder;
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

    // The front document's data; the empty holder when there is none.
    static const dtpKARNDocDataHolder& getKARNDocDataHolder();
    // Stores the holder on the front document through the logic plug-in's set-document-data
    // command; a failed command leaves the document as it was.
    static void setKARNDocData(const dtpKARNDocDataHolder& holder);

    // True when the host runs as the copy-editing product: by the locale's feature set.
    static bool isUnderInCopy();

    // True when the document may be saved to the server now: it has a file and no unsaved
    // changes, saving it first when the "save before a server save" preference asks for it;
    // otherwise an error alert asks the user to save it to disk first.
    static bool checkForUnSavedDocument(const UIDRef& document);
    // Saves the document to its file; a failure is reported with the host's error.
    static bool saveDocument(const UIDRef& document);
};
