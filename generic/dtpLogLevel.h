#pragma once

// The levels of the log; a lower number is more severe. A message of level L in a category
// is written when the category's rule has a level of L or more. Level 2 has no name in the
// options file, so no rule carries it; levels 5 and 6 only serve as rule levels that switch
// the recording and playback of server traffic on.
namespace dtpLogLevels {

enum LogLevel : int {
    Error = 0,
    Warning = 1,
    BackgroundInfo = 2,
    Info = 3,
    Debug = 4,
    MsgRecord = 5,
    MsgPlayback = 6,
};

}  // namespace dtpLogLevels
