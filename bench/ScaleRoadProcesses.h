#pragma once

// Runs each road of a scale benchmark program in a process of its own: the program starts
// itself once per road, with the road's benchmarks as its filter, and gathers the points each
// run saved into one reporter. A road then starts from the same state however many roads ran
// before it: the heap as freed and fragmented by others, the documents they keep open and what
// they left in the session's caches cannot move its times. The road of a benchmark is its name
// up to the first '/'.

#include <string>
#include <vector>

class ScaleReporter;

namespace scaleroads {

// The argument that makes a run of the program one road's, followed by the file for its points.
inline constexpr const char* kPointsArgument = "--karn_scale_points=";

// The file a road's run is to save its points to, taken out of the arguments; empty when the
// run is the whole program's.
std::string takePointsFile(int& argc, char** argv);

// Runs every road that the program's arguments select (their filter, else all) in a process
// of its own, each given the other arguments unchanged, and loads their points into the
// reporter. False when the roads could not be listed or a road's run failed; the points of
// the roads that ran are loaded even then.
bool runEachRoadAlone(int argc, char** argv, ScaleReporter& reporter);

}  // namespace scaleroads
