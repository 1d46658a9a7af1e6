// ObjectWriteWS: writing values, pages and documents back to the server.
//
// Only the credential record is declared so far. The other records and the three operations
// (write, preDocumentWrite, documentWrite) go here, in the form the other service files use.

//gsoap objw schema namespace: urn:ObjectWriteWS
//gsoap objw schema form: unqualified
//gsoap objw service name: ObjectWriteWS
//gsoap objw service style: document
//gsoap objw service encoding: literal
//gsoap objw service location: http://karn-server.invalid:80/IntegrationAPI/ObjectWriteWS

class objw__UserDetail
{ public:
    std::string password 1;
    std::string userName 1;
    struct soap *soap;
};
