#pragma once

// Repeats recorded user actions during a playback: creating a document from a page plan and
// placing an item. The log answers the server requests of a repeated action with the replies
// recorded after it, so each action sends the same requests in the same order as it did when
// it was recorded. No state of its own.

#include <memory>
#include <string>

class dtpDocument;

class dtpRunAction {
public:
    dtpRunAction() = delete;

    // Repeats the action of the action file (a name in the playback folder) recorded under
    // the number. document is the playback's current document, shared by all its actions: a
    // place action may replace it by the document recorded with it. An action whose
    // instruction cannot be read, or is unknown, is skipped. Always true, so that the
    // playback goes on.
    static bool runActionFile(const std::string& actionFileName, unsigned long number,
                              std::unique_ptr<dtpDocument>& document);
    // Creates the document of the recorded page plan: context, workspace, object and object
    // type, one a line.
    static void runCreateDocFromPlan(const std::string& parameterFileName);
    // Places the recorded place data into the current document, which is first reopened from
    // the recorded document when the log asks for it.
    static void runPlace(const std::string& parameterFileName, std::unique_ptr<dtpDocument>& document);
};
