/*
 * Builds a new locale value from the session's setting on each call.
 */
#include "host/session/LocaleSetting.h"

#include "host/session/Session.h"

PMLocaleId MLocaleSetting::GetLocale() {
    Session* session = Session::Current();
    return PMLocaleId(session ? session->GetLocaleFeatureSet() : 0);
}
