/*
 * Looks up error texts in the current session's tables; a missing session gives the same empty
 * text as a missing entry.
 */
#include "host/session/ErrorStringService.h"

#include "host/session/Session.h"
#include "host/session/StringTables.h"

PMString ErrorStringService::GetUserErrorString(ErrorCode code, IPMUnknown*) {
    PMString text;
    Session* session = Session::Current();
    if (!session || !session->GetStringTables().GetErrorString(fTable, code, text))
        return PMString();
    text.Translate();
    return text;
}
