// Certificates made at test time for HTTPS test servers.
#pragma once

#include <memory>
#include <string>

namespace zovorad::test {

// A server's certificate and private key, both PEM.
struct TServerCertificate {
    std::string CertificatePem;
    std::string PrivateKeyPem;
};

// A certificate authority with a fresh key, valid from an hour ago for a day.
class TTestCertificateAuthority {
public:
    explicit TTestCertificateAuthority(const std::string& CommonName);
    ~TTestCertificateAuthority();
    TTestCertificateAuthority(const TTestCertificateAuthority&) = delete;
    TTestCertificateAuthority& operator=(const TTestCertificateAuthority&) = delete;

    std::string CertificatePem() const;

    // A server certificate signed by this authority. SubjectAltNames in
    // OpenSSL's notation, for example "DNS:localhost,IP:127.0.0.1".
    TServerCertificate IssueServerCertificate(const std::string& CommonName,
                                              const std::string& SubjectAltNames) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// A directory of its own under the system's temporary directory, removed
// with everything in it when the object goes.
class TTempDirectory {
public:
    TTempDirectory();
    ~TTempDirectory();
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    const std::string& Path() const { return FPath; }
    // Writes Text to the file Name in the directory and returns its path.
    std::string WriteFile(const std::string& Name, const std::string& Text) const;

private:
    std::string FPath;
};

// The certificates of the HTTPS tests, made once per test program.
struct TTestPki {
    TTempDirectory Directory;
    TTestCertificateAuthority Authority{"Zovorad Test CA"};
    std::string AuthorityFile;    // Authority's certificate, for the client to trust
    TServerCertificate Trusted;   // 127.0.0.1 and localhost, by Authority
    TServerCertificate OtherHost; // other.example only, by Authority
    TServerCertificate Untrusted; // 127.0.0.1 and localhost, by an unknown authority

    static const TTestPki& Get();

private:
    TTestPki();
};

} // namespace zovorad::test
