#pragma once

#include <string>

// Both plug-ins carry their own copy of the log and initialise it at start-up, but they
// write the same files: a file cycled at start-up must be cycled once per process, or every
// start would push the first plug-in's lines into history and keep half as many runs. The
// claim lives in the process environment, the one store the two copies share; it names the
// process, so a child process started from this one cycles its files again.
namespace dtpLogCycleClaim {

// True the first time a file is claimed in this process, false after.
bool claim(const std::string& file);

// True the first time this refusal of the options file (its path, its time and the reason) is
// claimed in this process, false after: both copies read the one file, and the user is told of
// it once per start, not once per plug-in.
bool claimRefusal(const std::string& refusal);

// Forgets every claim (between the jobs of a process that runs many, as a test runner does).
void reset();

}  // namespace dtpLogCycleClaim
