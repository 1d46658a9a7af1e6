/*
 * Ties each service name to the function that answers it, through calls that share nothing but the
 * dispatcher passed in.
 */
#include "tools/karn-sim/SoapServices.h"

namespace karnsim {

void installSoapServices(SoapDispatcher& dispatcher)
{
    // The name is matched to its function by hand, here and below, so a service added to the
    // header also needs a line here before this setup offers it.
    dispatcher.handleService("AttributeGroupWS", serveAttributeGroupService);
    dispatcher.handleService("AuthenticationWS", serveAuthenticationService);
    dispatcher.handleService("ContextWS", serveContextService);
    dispatcher.handleService("ConvWS", serveConvService);
    dispatcher.handleService("ObjectRetrievalWS", serveObjectRetrievalService);
    dispatcher.handleService("ObjectTypeWS", serveObjectTypeService);
    dispatcher.handleService("ObjectWriteWS", serveObjectWriteService);
    dispatcher.handleService("ReferenceTypeWS", serveReferenceTypeService);
    dispatcher.handleService("TableTypeWS", serveTableTypeService);
    dispatcher.handleService("VersionWS", serveVersionService);
    dispatcher.handleService("WfmWS", serveWfmService);
    dispatcher.handleService("WorkspaceWS", serveWorkspaceService);
}

}  // namespace karnsim
