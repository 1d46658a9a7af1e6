/*
 * Builds on the base session by adding the text and then the layout classes to its object model.
 */
#include "host/doc/testsupport/TextSession.h"

#include "host/layout/LayoutClasses.h"
#include "host/text/TextClasses.h"

namespace docfixture {

TextSession::TextSession(bool serverMode) : DocumentSession(serverMode) {
    RegisterTextClasses(GetSession().GetObjectModel());
    RegisterLayoutClasses(GetSession().GetObjectModel());
}

}  // namespace docfixture
