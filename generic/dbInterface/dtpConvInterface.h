#pragma once

template <class T>
class dtpProcessSingleton;

// The server's text conversion table (ConvWS getConvDetail): the named conversions, each with a
// start and a stop text, that turn server markup into host tagged text. Loaded once per login
// and kept until the server facade clears its caches; a load that failed is not repeated
// before then. Right after every successful login the facade has the table checked for an
// "lt" entry that really produces a less-than sign.
//
// Made on first use (it()), it observes the server facade until the process ends. Main
// thread only.

#include "generic/dbInterface/dtpConvDetail.h"
#include "generic/dtpSubjectObserver.h"

#include <string>
#include <vector>

class dtpConvInterface : public Observer {
public:
    static dtpConvInterface* it();

    ~dtpConvInterface() override;

    // From the facade: the table becomes stale and empty. Any other subject is ignored.
    void update(Subject* subject) override;

    // Asks the server for the table when it is stale, forgetting the last lookup. Without a
    // complete login nothing is sent and the table stays stale; after the call, failed or not,
    // it is loaded.
    void loadCache();

    // The table in reply order, loaded first when stale.
    const std::vector<dtpConvDetail>& getConvList();

    // The first entry with the name. When none has it, the answer of the previous lookup stays,
    // or the empty entry (empty texts, wrap flag true) when the table was reloaded since.
    const dtpConvDetail& getConvDetail(const std::wstring& name);

    // Shows the error alert "0xa7a00kKARNltTagMappingNotSetStringKey" unless the first entry
    // named "lt" has a start text holding "\<".
    void checkConvTableSettings();

private:
    friend class dtpProcessSingleton<dtpConvInterface>;
    dtpConvInterface();

    static dtpConvDetail emptyEntry();

    bool fStale = true;
    // Always empty while stale.
    std::vector<dtpConvDetail> fConvTable;
    dtpConvDetail fLastLookup;
};
