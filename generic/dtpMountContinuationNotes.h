#pragma once

// Where the server's mount settings put the continuation notes of a split object. The
// server sends 0 or 1; the values are passed on as they come.
namespace dtpMount {

enum ContinuationNotesPosition : int {};

}  // namespace dtpMount
