#pragma once

template <class T>
class dtpProcessSingleton;

// The server's text conversion table (ConvWS getConvDetail): the named conversions, each with a
// start and a stop text, that turn server markup into host tagged text. Loaded once per login
// and kept until the server facade clears its caches; a load the server refused leaves the
// table unread and empty, and the next reader asks again (dtpCacheFill). Right after every
// successful login the facade has the table checked for an "lt" entry that really produces a
// less-than sign.
//
// Made on first use (it()), it observes the server facade until the process ends. Main
// thread only.

#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpConvDetail.h"
#include "generic/dtpSubjectObserver.h"

#include <string>
#include <vector>

class dtpUserDetail;

class dtpConvInterface : public Observer {
public:
    static dtpConvInterface* it();

    ~dtpConvInterface() override;

    // From the facade: the table becomes stale and empty. Any other subject is ignored.
    void update(Subject* subject) override;

    // Asks the server for the table when it is unread, forgetting the last lookup (dtpCacheFill:
    // a refusal asked again at once, once). Without a complete login nothing is sent. Whether the
    // table holds the server's answer: when not, it is empty, and a caller that needs it goes
    // no further (the refusal was counted and told).
    bool loadCache();

    // The table in reply order, loaded first when unread; empty while unread.
    const std::vector<dtpConvDetail>& getConvList();

    // The first entry with the name. When none has it, the answer of the previous lookup stays,
    // or the empty entry (empty texts, wrap flag true) when the table was reloaded since.
    const dtpConvDetail& getConvDetail(const std::wstring& name);

    // Shows the error alert "0xa7a00kKARNltTagMappingNotSetStringKey" unless the first entry
    // named "lt" has a start text holding "\<", or the table could not be read.
    void checkConvTableSettings();

private:
    friend class dtpProcessSingleton<dtpConvInterface>;
    dtpConvInterface();

    static dtpConvDetail emptyEntry();
    // One getConvDetail call; the table is what it answered, empty when it failed. Whether it
    // was answered.
    bool askTable(const dtpUserDetail& credentials);

    dtpCacheFill fFill;
    // Always empty while unread.
    std::vector<dtpConvDetail> fConvTable;
    dtpConvDetail fLastLookup;
};
