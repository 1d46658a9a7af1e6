#pragma once

// Background processes of the server: numbered in one sequence with the document-upload
// folders, so a process id names both an export and the files stored under "/<id>/".
// An export answers `pollsBeforeFinished` status polls with progress, then reports itself
// finished; its output is fixed when it starts.

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace karnsim {

struct ExportProcess {
    long long id = 0;
    std::string objectID;
    std::string contextID;
    std::string workspaceID;
    int pollsBeforeFinished = 0;
    int polls = 0;
    std::string output;

    bool finished() const { return polls > pollsBeforeFinished; }
    int progress() const;  // percent, 100 once finished
};

class ProcessRegistry {
public:
    // The next number handed out is larger than `number`.
    void startNumbersAfter(long long number);
    long long nextNumber();

    long long startExport(std::string objectID, std::string contextID, std::string workspaceID,
                          int pollsBeforeFinished, std::string output);

    // Counts one status poll and answers the process as it then stands.
    std::optional<ExportProcess> poll(long long id);
    std::optional<ExportProcess> find(long long id) const;

private:
    mutable std::mutex fMutex;
    long long fLastNumber = 0;
    std::map<long long, ExportProcess> fExports;
};

}  // namespace karnsim
