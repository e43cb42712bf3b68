/*
 * Tests TlsFailureText, which turns an OpenSSL verify result and a host-mismatch flag into a
 * message naming the cause, and CAFileProblem, which returns an empty string for a readable CA
 * file or a sentence saying it is missing or unreadable.
 */
#include "TlsFailure.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(TlsFailure, EachUsualCauseIsNamed) {
    const struct {
        long VerifyResult;
        bool HostMismatch;
        const char* Names;
    } cases[] = {
        {X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY, false, "unknown CA"},
        {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT, false, "unknown CA"},
        {X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN, false, "unknown CA"},
        {X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE, false, "unknown CA"},
        {X509_V_ERR_CERT_HAS_EXPIRED, false, "has expired"},
        {X509_V_ERR_CERT_NOT_YET_VALID, false, "not valid yet"},
        // The library's own check fails the handshake without a result of OpenSSL's.
        {X509_V_OK, true,
         "host-name mismatch: the broker's certificate is not made out to h.example"},
        {X509_V_ERR_UNSPECIFIED, true, "host-name mismatch"},
        {X509_V_ERR_IP_ADDRESS_MISMATCH, false, "host-name mismatch"},
        {X509_V_ERR_CERT_REVOKED, false, "certificate revoked"},
    };
    for (const auto& c : cases) {
        const std::string text = TlsFailureText(c.VerifyResult, c.HostMismatch, "h.example");
        EXPECT_NE(text.find(c.Names), std::string::npos) << c.VerifyResult << ": " << text;
        // The generic wording must appear in no case.
        EXPECT_EQ(text.find("A TLS error occurred"), std::string::npos);
    }
}

TEST(TlsFailure, AMissingOrUnreadableCAFileIsToldAsSuch) {
    TTempDir dir;
    const std::string present = dir.File("ca.crt");
    // A lone header line is enough, so CAFileProblem only checks that the file exists and can be
    // read.
    WriteWholeFile(present, "-----BEGIN CERTIFICATE-----\n");
    EXPECT_EQ(CAFileProblem(present), "");
    EXPECT_EQ(CAFileProblem(dir.File("gone.crt")),
              "the CA file " + dir.File("gone.crt") + " is missing");
    // Mode 0 takes away every permission, but root still reads the file, so this check runs only
    // for other users.
    if (::geteuid() != 0) { // root reads any file
        ::chmod(present.c_str(), 0);
        EXPECT_EQ(CAFileProblem(present),
                  "the CA file " + present + " cannot be read: Permission denied");
    }
}
