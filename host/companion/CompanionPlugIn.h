#pragma once

// The companion plug-in: it adds the logic plug-in's table companion to the table models
// and its page-item companion to every page item, and records each notice it receives, with
// its arguments, in the current session (Session::GetNotices). Loaded like any plug-in:
//
//     session.LoadPlugIn("companion", &RegisterCompanionPlugIn);
//
// after the document and text models are registered, whose classes it extends.

class ObjectModel;

bool RegisterCompanionPlugIn(ObjectModel& model);
