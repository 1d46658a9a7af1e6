#pragma once

// What the task panel, the task tree controller and the task detail dialog share about one
// workflow task: its texts, whose lock it is under, the server object it is about (shown in
// the structure view or the publication view, or its server document opened), which variables the detail dialog lists, and
// the state of that dialog (the task it edits, its mode, the note and the user's answer).
// The host half (inKARNTaskPanelUtils.cpp) opens the dialog and reaches the panel.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dtpTaskInfo.h"
#include "generic/ui/dtpIntPath.h"

#include <string>
#include <vector>

class dtpKARNTaskPanelUtils {
public:
    enum DetailsDialogMode { ShowDetails = 0, AcceptTask = 1, ReturnTask = 2, CompleteTask = 3 };
    enum LockState { Free = 1, LockedByUser = 2, LockedByOther = 3 };

    // Host-independent half.
    static std::vector<dtpObjectDetail> getObjectPathForTask(const dtpTaskInfo& task);
    static void gotoInStructureView(const dtpTaskInfo& task);
    static void gotoInPublicationView(const dtpTaskInfo& task);
    // The server document holding the actual page of the task's planned page.
    static void openDocument(const dtpTaskInfo& task);
    static bool canGotoUrl(const dtpTaskInfo& task);
    static bool hasDocument(const dtpTaskInfo& task);
    static std::wstring getDisplayName(const dtpTaskInfo& task);
    static std::wstring getDisplayDescription(const dtpTaskInfo& task);
    static int getTaskLockState(const dtpTaskInfo& task);
    static bool hasVariables(const dtpTaskInfo& task);
    static std::wstring getTaskComment(const dtpTaskInfo& task);
    // Visible variables: not marked 'H', with a description, not the "GOTOURL" link.
    static int getVisibleVariableCount(const dtpTaskInfo& task);
    static const dtpTaskInfo::Variable* getNthVisibleVariable(const dtpTaskInfo& task, int n);
    static void setNthVisibleVariableValue(dtpTaskInfo& task, int n, const std::wstring& value);
    static dtpTaskInfo getSelectedTaskInfo();
    static void setDetailsDialogTask(const dtpTaskInfo& task);
    static dtpTaskInfo& getDetailsDialogTask();

    // Host half.
    static DetailsDialogMode getDetailsDialogMode();
    static void setDialogResult(bool confirmed);
    static void setNote(const std::wstring& note);
    static std::wstring& getNote();
    // The modal detail dialog in the mode; true when the user confirmed it.
    static bool showDetailsDialog(DetailsDialogMode mode, const dtpTaskInfo& task);
    // The panel's summary text and tree anew; nothing when the panel was never made.
    static void updateTreeView();
    static dtpIntPath getSelectedTaskPath();

    // Process reset: the dialog's state as at start.
    static void reset();

private:
    static dtpTaskInfo sTaskInfo;
    static DetailsDialogMode sDetailsDialogMode;
    static bool sDialogResult;
    static std::wstring sNote;
};
