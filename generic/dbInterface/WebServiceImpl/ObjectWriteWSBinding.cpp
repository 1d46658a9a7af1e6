#include "generic/dbInterface/WebServiceImpl/ObjectWriteWSBinding.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

ObjectWriteWSBinding::ObjectWriteWSBinding()
    : soap(karnWSContext::create()), endpoint(karnWSEndpoints::objectWriteWS)
{
}

ObjectWriteWSBinding::~ObjectWriteWSBinding()
{
    karnWSContext::release(soap);
}
