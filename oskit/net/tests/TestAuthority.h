#pragma once
// A certificate authority of a test's own, made by openssl in a folder: a client told to trust its
// certificate trusts the servers it signed, and no others.
#include <filesystem>
#include <fstream>
#include <string>

#include "oskit/foundation/tests/ExternalTool.h"

struct ServerCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

class TestAuthority {
public:
    // Makes the authority's key and certificate in the folder, which is created when missing.
    TestAuthority(std::filesystem::path folder, const std::string& name) : folder_(std::move(folder))
    {
        std::filesystem::create_directories(folder_);
        ExternalTool::output("openssl req -x509 " + newKey(folder_ / "authority.key") + " -out " +
                             quoted(certificate()) + " -days 2 -subj '/CN=" + name +
                             "' -addext 'keyUsage=critical,keyCertSign,cRLSign' 2>&1");
    }

    std::filesystem::path certificate() const { return folder_ / "authority.pem"; }

    // A folder of trusted certificates as OpenSSL looks them up, holding this authority's alone.
    std::filesystem::path hashedFolder() const
    {
        const auto folder = folder_ / "hashed";
        std::filesystem::create_directories(folder);
        std::string hash = ExternalTool::output("openssl x509 -hash -noout -in " + quoted(certificate()));
        hash.erase(hash.find_last_not_of("\r\n") + 1);
        std::filesystem::copy_file(certificate(), folder / (hash + ".0"),
                                   std::filesystem::copy_options::overwrite_existing);
        return folder;
    }

    // A server's key and certificate, signed by this authority for the subject alternative names
    // given ("IP:127.0.0.1").
    ServerCertificate issue(const std::string& stem, const std::string& subjectAltNames)
    {
        const ServerCertificate issued{folder_ / (stem + ".pem"), folder_ / (stem + ".key")};
        const auto request = folder_ / (stem + ".csr");
        const auto extensions = folder_ / (stem + ".ext");
        ExternalTool::output("openssl req -new " + newKey(issued.key) + " -out " + quoted(request) + " -subj '/CN=" +
                             stem + "' 2>&1");
        std::ofstream(extensions) << "subjectAltName=" << subjectAltNames
                                  << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
        ExternalTool::output("openssl x509 -req -in " + quoted(request) + " -CA " + quoted(certificate()) + " -CAkey " +
                             quoted(folder_ / "authority.key") + " -set_serial " + std::to_string(++issuedCount_) +
                             " -days 2 -extfile " + quoted(extensions) + " -out " + quoted(issued.certificate) + " 2>&1");
        return issued;
    }

private:
    static std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }
    static std::string newKey(const std::filesystem::path& key)
    {
        return "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + quoted(key);
    }

    std::filesystem::path folder_;
    int issuedCount_ = 0;
};
