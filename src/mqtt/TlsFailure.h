#pragma once
// Why a TLS connection to the broker failed, in words that tell the user what to fix.
// libmosquitto only says "A TLS error occurred"; OpenSSL's verification result and the
// library's own host-name check say which of the usual causes it was.
#include <string>

// verifyResult: SSL_get_verify_result of the failed handshake (X509_V_OK when unknown).
// hostMismatch: the library reported that the certificate does not name host.
std::string TlsFailureText(long verifyResult, bool hostMismatch, const std::string& host);

// Empty when the CA file can be read; otherwise what is wrong with it.
std::string CAFileProblem(const std::string& caFile);
