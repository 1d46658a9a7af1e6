#pragma once

// A designer's whole session through the user-interface plug-in, played against karn-sim: the
// host's session with both plug-ins, karn-sim serving a copy of a catalogue in-process, one
// dialog driver for each dialog the session expects, and the eight steps of a working day
// (log in, browse, mount a planned page in two variants, drag a product, update, write a value
// back, save to the server, end). Every step prints what it did and checks its effect on the
// document, on karn-sim's request log and on its store; the session checks then what only a
// whole session shows (a second login rebuilding the panels, the planned-page view following
// the front document, a logic alert inside a step, no dialog left waiting, resource IDs given
// once). Pictures of every panel and dialog used are written when a folder is given.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

struct UISessionOptions {
    // The catalogue folder karn-sim serves; the session works on a copy of it.
    std::filesystem::path catalogue;
    // Where the pictures go; none are written when empty.
    std::filesystem::path pictures;
    // Links a test breaks on purpose: no driver for the variant dialog, a server refusing every
    // object write, a driver that only ever types a wrong password.
    bool variantDriver = true;
    bool refuseWrite = false;
    bool wrongPasswordOnly = false;
    // The session ends after this step (1-8), its later steps and the session checks left out.
    int lastStep = 8;
};

struct UISessionResult {
    // "3 mount: no cells mounted": the step or check, and the first effect it missed.
    std::vector<std::string> failures;
    std::vector<std::string> pictures;  // file names written, in order
    int steps = 0;
    int effects = 0;
    bool ok() const { return failures.empty(); }
};

// Plays the session, printing one line per step and per effect checked to `out`.
UISessionResult runUISession(const UISessionOptions& options, std::ostream& out);
