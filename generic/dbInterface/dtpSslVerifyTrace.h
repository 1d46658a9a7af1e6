#pragma once

// The TLS verification callback of the SOAP contexts. It never changes OpenSSL's verdict; when
// a certificate fails and the log category "ssl" is on at debug level, it traces what the
// certificate says about itself (depth and error, issuer, subject, alternative names), so a
// refused server can be told apart from a misconfigured certificate file.

typedef struct x509_store_ctx_st X509_STORE_CTX;

int sslVerifyCallbackImpl(int verdict, X509_STORE_CTX* store);
