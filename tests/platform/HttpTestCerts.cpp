/*
 * Makes throwaway X.509 certificates and keys with OpenSSL and hands them out as PEM text, along
 * with a temporary directory to put files in. A certificate takes shape in a fixed order: key,
 * fields, extensions, signature, PEM. The signature covers everything before it, so nothing may be
 * added to a certificate once Sign has run. A failed OpenSSL step ends in an exception through
 * Check. TTestPki runs the whole chain in its constructor and shares the result through Get.
 */
#include "tests/platform/HttpTestCerts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdexcept>
#include <vector>

namespace zovorad::test {

namespace {

void Check(bool Ok, const char* What) {
    if (!Ok) {
        throw std::runtime_error(std::string("OpenSSL: ") + What + " failed");
    }
}

struct TKeyFree {
    void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct TCertFree {
    void operator()(X509* Cert) const { X509_free(Cert); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TCert = std::unique_ptr<X509, TCertFree>;

TKey NewKey() {
    TKey Key(EVP_EC_gen("P-256"));
    Check(Key != nullptr, "key generation");
    return Key;
}

void AddExtension(X509* Cert, X509* Issuer, int Nid, const std::string& Value) {
    X509V3_CTX Context;
    // Context starts uninitialised, so its database is cleared here. The issuer and subject set
    // next are what "hash" and "keyid:always" read their keys from.
    X509V3_set_ctx_nodb(&Context);
    X509V3_set_ctx(&Context, Issuer, Cert, nullptr, nullptr, 0);
    X509_EXTENSION* Extension = X509V3_EXT_conf_nid(nullptr, &Context, Nid, Value.c_str());
    Check(Extension != nullptr, "certificate extension");
    const int Added = X509_add_ext(Cert, Extension, -1);
    // X509_add_ext stores a copy, so this one is freed whether or not it was added, and before
    // Check can throw.
    X509_EXTENSION_free(Extension);
    Check(Added == 1, "adding an extension");
}

// An unsigned certificate for Key named CommonName, issued by Issuer; Issuer
// null makes it self-issued (an authority).
TCert NewCertificate(EVP_PKEY* Key, const std::string& CommonName, X509* Issuer) {
    TCert Cert(X509_new());
    Check(Cert != nullptr, "certificate");
    X509* C = Cert.get();
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    Check(X509_set_version(C, 2) == 1, "certificate version");
    unsigned char Serial[8];
    Check(RAND_bytes(Serial, sizeof Serial) == 1, "serial number");
    // With the top bit clear (0xFF becomes 0x7F) the number fits its eight bytes in DER without a
    // leading zero byte.
    Serial[0] &= 0x7F;
    BIGNUM* Number = BN_bin2bn(Serial, sizeof Serial, nullptr);
    Check(Number != nullptr && BN_to_ASN1_INTEGER(Number, X509_get_serialNumber(C)) != nullptr,
          "serial number");
    BN_free(Number);
    Check(X509_gmtime_adj(X509_getm_notBefore(C), -3600) != nullptr, "validity");
    Check(X509_gmtime_adj(X509_getm_notAfter(C), 24 * 3600) != nullptr, "validity");
    Check(X509_set_pubkey(C, Key) == 1, "public key");
    // Name points into the certificate, so the entry is added in place. It must be filled before a
    // self-issued certificate copies it as its issuer name.
    X509_NAME* Name = X509_get_subject_name(C);
    Check(X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(CommonName.c_str()), -1,
                                     -1, 0) == 1,
          "subject name");
    Check(X509_set_issuer_name(C, Issuer ? X509_get_subject_name(Issuer) : Name) == 1,
          "issuer name");
    X509* Signer = Issuer ? Issuer : C;
    if (Issuer) {
        AddExtension(C, Signer, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(C, Signer, NID_key_usage, "critical,digitalSignature");
        AddExtension(C, Signer, NID_ext_key_usage, "serverAuth");
    } else {
        AddExtension(C, Signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(C, Signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // The order matters for an authority: Signer is then C itself, and "keyid:always" needs the
    // subject key identifier already present. "hash" in turn needs the public key set above.
    AddExtension(C, Signer, NID_subject_key_identifier, "hash");
    AddExtension(C, Signer, NID_authority_key_identifier, "keyid:always");
    return Cert;
}

void Sign(X509* Cert, EVP_PKEY* Key) {
    Check(X509_sign(Cert, Key, EVP_sha256()) > 0, "signing");
}

template <class Write> std::string ToPem(Write WritePem) {
    BIO* Bio = BIO_new(BIO_s_mem());
    Check(Bio != nullptr, "memory buffer");
    const bool Ok = WritePem(Bio) == 1;
    char* Data = nullptr;
    const long Size = BIO_get_mem_data(Bio, &Data);
    // Data points into the buffer, so the text is copied before BIO_free. The result is checked
    // after that, so a failure does not leak the buffer.
    std::string Text(Data, Size > 0 ? static_cast<std::size_t>(Size) : 0);
    BIO_free(Bio);
    Check(Ok, "PEM encoding");
    return Text;
}

std::string CertificateToPem(X509* Cert) {
    return ToPem([&](BIO* Bio) { return PEM_write_bio_X509(Bio, Cert); });
}

} // namespace

struct TTestCertificateAuthority::TImpl {
    TKey Key;
    TCert Cert;
};

TTestCertificateAuthority::TTestCertificateAuthority(const std::string& CommonName)
    : FImpl(std::make_unique<TImpl>()) {
    FImpl->Key = NewKey();
    FImpl->Cert = NewCertificate(FImpl->Key.get(), CommonName, nullptr);
    Sign(FImpl->Cert.get(), FImpl->Key.get());
}

// Defaulted here, where TImpl is complete, because unique_ptr needs the full type to delete it.
TTestCertificateAuthority::~TTestCertificateAuthority() = default;

std::string TTestCertificateAuthority::CertificatePem() const {
    return CertificateToPem(FImpl->Cert.get());
}

TServerCertificate
TTestCertificateAuthority::IssueServerCertificate(const std::string& CommonName,
                                                  const std::string& SubjectAltNames) const {
    const TKey Key = NewKey();
    const TCert Cert = NewCertificate(Key.get(), CommonName, FImpl->Cert.get());
    AddExtension(Cert.get(), FImpl->Cert.get(), NID_subject_alt_name, SubjectAltNames);
    Sign(Cert.get(), FImpl->Key.get());
    TServerCertificate Result;
    Result.CertificatePem = CertificateToPem(Cert.get());
    Result.PrivateKeyPem = ToPem([&](BIO* Bio) {
        return PEM_write_bio_PrivateKey(Bio, Key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return Result;
}

TTempDirectory::TTempDirectory() {
    std::string Template =
        (std::filesystem::temp_directory_path() / "zovorad-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs a writable array ending in a null
    // character.
    std::vector<char> Buffer(Template.begin(), Template.end());
    Buffer.push_back('\0');
    if (!mkdtemp(Buffer.data())) {
        throw std::runtime_error("can not create a temporary directory");
    }
    FPath = Buffer.data();
}

TTempDirectory::~TTempDirectory() {
    // The overload taking an error code reports a failed removal without throwing, which a
    // destructor must not do.
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
}

std::string TTempDirectory::WriteFile(const std::string& Name, const std::string& Text) const {
    const std::string FilePath = (std::filesystem::path(FPath) / Name).string();
    std::ofstream File(FilePath, std::ios::binary);
    File << Text;
    // Flushing here brings a write error to light; the stream's destructor would swallow it.
    if (!File.flush()) {
        throw std::runtime_error("can not write " + FilePath);
    }
    return FilePath;
}

TTestPki::TTestPki() {
    AuthorityFile = Directory.WriteFile("ca.pem", Authority.CertificatePem());
    Trusted = Authority.IssueServerCertificate("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
    OtherHost = Authority.IssueServerCertificate("other.example", "DNS:other.example");
    // Stranger goes at the end of the constructor, but its PEM text stays. Untrusted carries the
    // same names as Trusted, so a client can tell them apart by the issuer.
    const TTestCertificateAuthority Stranger("Unknown Test CA");
    Untrusted = Stranger.IssueServerCertificate("127.0.0.1", "IP:127.0.0.1,DNS:localhost");
}

const TTestPki& TTestPki::Get() {
    // Built on the first call, even with several threads calling, and destroyed at normal program
    // exit, which also removes Directory.
    static const TTestPki Pki;
    return Pki;
}

} // namespace zovorad::test
