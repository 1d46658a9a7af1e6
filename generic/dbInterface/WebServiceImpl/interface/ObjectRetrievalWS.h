// ObjectRetrievalWS: object details, assets, tables, page plans, mounting and searches.
//
// Only the credential record is declared so far. The other records and the nine operations
// (getObjectList ... typeAheadSearch) go here, in the form the other service files use.

//gsoap obj schema namespace: urn:ObjectRetrievalWS
//gsoap obj schema form: unqualified
//gsoap obj service name: ObjectRetrievalWS
//gsoap obj service style: document
//gsoap obj service encoding: literal
//gsoap obj service location: http://karn-server.invalid:80/IntegrationAPI/ObjectRetrievalWS

class obj__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};
