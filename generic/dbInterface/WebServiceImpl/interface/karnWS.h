// The twelve SOAP services of the KARN server, as input of gSOAP's soapcpp2.
//
// soapcpp2 turns this header into the records, their readers and writers, the operation
// wrappers, the type registry (karnWS_instantiate, karnWS_fdelete, karnWS_fbase), the fault and
// header accessors and one soap_call_ function per operation. The build runs it (see
// ../CMakeLists.txt); the generated files live in the build tree only.
//
// Rules every service file follows:
// - Its namespace and service directives come first. The services are imported in the order
//   attrib ... workspace, which is the order of the rows of the namespace table after the four
//   standard rows (SOAP-ENV, SOAP-ENC, xsi, xsd): sixteen rows in all.
// - Record members are declared in wire order, attributes first, then child elements, and
//   `struct soap *soap` last (the context that manages the record).
// - Numbered wire names are spelled with _USCORE ("userDetail_USCORE1" travels as
//   "userDetail_1"): a plain underscore would travel as a hyphen.
// - The result member of every reply wrapper is named `_result`: a member name that starts with
//   an underscore makes the reader take the first child element of any name as the result.
// - A method-action directive before each operation gives it the empty SOAPAction, also when
//   the caller passes none (without one no SOAPAction header would be sent at all).
// - Occurrence: `T *x 0` optional, `T *x nullptr 1` always written (xsi:nil when null),
//   `std::vector<...> x 0` one element per item, `@` marks an attribute.

#import "stlvector.h"

#import "karnWSBaseTypes.h"

#import "AttributeGroupWS.h"
#import "AuthenticationWS.h"
#import "ContextWS.h"
#import "ConvWS.h"
#import "ObjectRetrievalWS.h"
#import "ObjectTypeWS.h"
#import "ObjectWriteWS.h"
#import "ReferenceTypeWS.h"
#import "TableTypeWS.h"
#import "VersionWS.h"
#import "WfmWS.h"
#import "WorkspaceWS.h"
