# The built-in certificate bundle (dtpCACerts.h): the system's bundle of public root
# certificates, read when the build is configured and written as one C++ string per PEM line.
# Anything outside the certificates' begin and end markers is left out. Configuring again
# follows a changed system bundle; an unchanged bundle leaves the generated source untouched.

find_file(KARN_CA_BUNDLE ca-certificates.crt
  PATHS /etc/ssl/certs /etc/pki/tls/certs
  NO_DEFAULT_PATH REQUIRED)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KARN_CA_BUNDLE})

file(STRINGS ${KARN_CA_BUNDLE} karn_ca_bundle_lines)
set(karn_ca_inside FALSE)
set(karn_ca_body "")
set(karn_ca_count 0)
foreach(line IN LISTS karn_ca_bundle_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "-----BEGIN CERTIFICATE-----")
    set(karn_ca_inside TRUE)
    set(keep TRUE)
  elseif(line STREQUAL "-----END CERTIFICATE-----")
    set(keep ${karn_ca_inside})
    set(karn_ca_inside FALSE)
  elseif(karn_ca_inside AND line MATCHES "^[A-Za-z0-9+/=]+$")
    set(keep TRUE)
  else()
    set(keep FALSE)
  endif()
  if(keep)
    string(APPEND karn_ca_body "    \"${line}\",\n")
    math(EXPR karn_ca_count "${karn_ca_count} + 1")
  endif()
endforeach()
if(karn_ca_count EQUAL 0)
  message(FATAL_ERROR "No certificate in ${KARN_CA_BUNDLE}")
endif()

set(KARN_CA_CERTS_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/dtpCACertsData.cpp)
file(CONFIGURE OUTPUT ${KARN_CA_CERTS_SOURCE} CONTENT
"// Generated from ${KARN_CA_BUNDLE} when the build was configured.
#include \"generic/dbInterface/dtpCACerts.h\"

const char* const dtpCACerts::caCertDataArray[] = {
${karn_ca_body}};

const std::size_t dtpCACerts::caCertLineCount = ${karn_ca_count};
" @ONLY)
