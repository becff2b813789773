#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "ServerProcess.h"
#include "ToolRunner.h"

// squid on loopback for one test: it forwards plain requests and opens CONNECT tunnels to any
// port, for a user who answers its challenge of the scheme given ("basic" or "digest").
class Squid : public ServerProcess {
 public:
  Squid(const std::string& aDir, const std::string& aScheme, const std::string& aUser, const std::string& aPassword) {
    // The password helper runs as squid's unprivileged user and must be able to read the file.
    ::chmod(aDir.c_str(), 0711);
    const std::string passwords = aDir + "/squid.passwd";
    std::string helper = "/usr/lib/squid/digest_file_auth";
    if (aScheme == "basic") {
      helper = "/usr/lib/squid/basic_ncsa_auth";
      std::ofstream(passwords) << aUser << ":" << RunTool("openssl passwd -apr1 -stdin", aPassword + "\n");
    } else {
      std::ofstream(passwords) << aUser << ":" << aPassword << "\n";
    }
    ::chmod(passwords.c_str(), 0644);
    const std::string config = aDir + "/squid.conf";
    std::ofstream(config) << "http_port 127.0.0.1:" << Port() << "\n"
                          << "pid_filename none\ncache deny all\naccess_log none\ncache_log /dev/null\n"
                          << "cache_store_log none\nshutdown_lifetime 0 seconds\ncache_effective_user proxy\n"
                          << "auth_param " << aScheme << " program " << helper << " " << passwords << "\n"
                          << "auth_param " << aScheme << " children 1 startup=1\nauth_param " << aScheme
                          << " realm zul\n"
                          << "acl authed proxy_auth REQUIRED\nhttp_access allow authed\nhttp_access deny all\n";
    Start("/usr/sbin/squid", {"squid", "-N", "-f", config});
  }
};
