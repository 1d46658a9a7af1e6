#pragma once

class ObjectModel;

// Registers the export module with the host: the fault queue of snapshots on the
// session's utilities object. Snapshots draw and export without it; only the fault hooks
// need it. The host calls it once per session.
void RegisterExportClasses(ObjectModel& model);
