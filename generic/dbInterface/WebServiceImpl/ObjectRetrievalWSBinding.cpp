#include "generic/dbInterface/WebServiceImpl/ObjectRetrievalWSBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ObjectRetrievalWSBinding::ObjectRetrievalWSBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::objectRetrievalWS)
{
}

ObjectRetrievalWSBinding::~ObjectRetrievalWSBinding()
{
    karnWSContext::release(soap);
}
