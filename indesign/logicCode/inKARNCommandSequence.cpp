/*
 * Makes the logic plug-in's command sequences and times them: the factory turns a plain name into
 * a host string, and the constructor starts the base sequence before the timing record.
 */
#include "indesign/logicCode/inKARNCommandSequence.h"

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpPageFactory.h"
#include "host/core/PMString.h"

#include <string_view>

// Complete only here, so the constructor and destructor must stay in this source file: the
// unique_ptr member needs the full type to delete it.
struct inKARNCommandSequence::Timing {
    explicit Timing(const std::string& name) : item(dtpPerformance::FunctionState, name.c_str(), std::wstring()) {}
    dtpPerformance::Item item;
};

inKARNCommandSequence::inKARNCommandSequence(const PMString& name, bool abortable)
    : inKARNBaseCommandSequence(name, abortable) {
    PMString translated(name);
    translated.Translate();
    fTiming = std::make_unique<Timing>(translated.GetPlatformString());
}

// The timing record closes first; the base then ends or aborts the host sequence.
inKARNCommandSequence::~inKARNCommandSequence() {
    fTiming.reset();
}

std::unique_ptr<dtpKARNCommandSequence> dtpPageFactory::createCommandSequence(const std::string& name,
                                                                              bool abortable) {
    PMString key{std::string_view(name), true};
    return std::make_unique<inKARNCommandSequence>(key, abortable);
}
