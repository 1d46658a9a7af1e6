#pragma once

// The credential record of one service call, filled from the current login: the user name in
// UTF-8 and the password unchanged (it already is the base64 text the services expect). A
// client builds the holder on its stack right before the call and passes &record; the record
// belongs to no SOAP context and ends with the holder.

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpUserDetail.h"

#include <string>

// Record: a generated credential record of a service (auth__UserDetail, obj__UserDetail, ...),
// with the std::string members password and userName.
template <class Record>
class SoapUserDetail {
public:
    explicit SoapUserDetail(const dtpUserDetail& credentials)
        : userName(dtpKARNStringUtils::toUTF8(credentials.userName)), password(credentials.password) {
        record.userName = userName;
        record.password = password;
    }
    // One holder per call: copies would hand out a second record for the same call.
    SoapUserDetail(const SoapUserDetail&) = delete;
    SoapUserDetail& operator=(const SoapUserDetail&) = delete;

    std::string userName;
    std::string password;
    Record record;
};
