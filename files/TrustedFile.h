#pragma once

// A file the host reads and then acts on (its preferences, the log options, the certificates,
// the stored password, the handler scripts): trusted only when it belongs to the process's user
// or root and no other user may write it, by its mode bits or its access list, as a folder the
// host holds must be (HeldFolder::otherWriters). Judged on the opened file, whose descriptor is
// the one its reader then reads: a file put at the name after the check is never read. (A
// handler script is read by the host's script engine by its name: it is judged just before.)

#include <string>

namespace TrustedFile {

// What the user may do about a file or folder another user can write, in words.
inline constexpr const char* kMakeItYours = "make it yours alone (chown, chmod go-w)";

// Empty when the opened file may be trusted; else why not, in words that follow its name: who
// else may write it and what to do ("can be written by another user: user 1001 owns it; make it
// yours alone (chown, chmod go-w)"). A file whose status cannot be read is not trusted.
std::string refusal(int descriptor);

}  // namespace TrustedFile
