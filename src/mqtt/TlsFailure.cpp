/*
 * Turns a failed TLS handshake into a message naming the likely cause, using OpenSSL's verify
 * result and the library's host check. It also reports why a CA file cannot be read.
 */
#include "TlsFailure.h"

#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string TlsFailureText(long verifyResult, bool hostMismatch, const std::string& host) {
    // The host check comes first, so a mismatch reported by the library wins even when
    // verifyResult is X509_V_OK.
    if (hostMismatch || verifyResult == X509_V_ERR_HOSTNAME_MISMATCH ||
        verifyResult == X509_V_ERR_IP_ADDRESS_MISMATCH)
        return "TLS: host-name mismatch: the broker's certificate is not made out to " + host +
               "; connect by a name the certificate carries";
    switch (verifyResult) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return "TLS: the broker's certificate has expired; the broker needs a new one";
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return "TLS: the broker's certificate is not valid yet; check the clocks of both machines";
    // Each of these codes means the chain did not lead to a trusted CA, so they share one message
    // pointing at the CA file.
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return "TLS: unknown CA: the broker's certificate is not signed by a trusted CA; "
               "check \"CA File\"";
    // Verification did not fail here, so the handshake broke for another reason, such as a port
    // that does not speak TLS.
    case X509_V_OK:
        return "TLS: the handshake failed (is the port one that speaks TLS?)";
    default:
        // Any other code gets OpenSSL's own text for it.
        return std::string("TLS: the broker's certificate was refused: ") +
               X509_verify_cert_error_string(verifyResult);
    }
}

std::string CAFileProblem(const std::string& caFile) {
    // errno is only meaningful after access fails. A missing file gets its own wording, and any
    // other reason is spelled out.
    if (::access(caFile.c_str(), R_OK) == 0)
        return "";
    if (errno == ENOENT)
        return "the CA file " + caFile + " is missing";
    return "the CA file " + caFile + " cannot be read: " + std::strerror(errno);
}
