#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "ServerProcess.h"

// nginx on loopback for one test, in the foreground, with its files in the test's folder: the
// server block the test gives listens on the process's port.
class NginxProcess : public ServerProcess {
 public:
  // aServer: the directives inside "server { }" after the listen line.
  NginxProcess(const std::string& aDir, const std::string& aServer) {
    ::chmod(aDir.c_str(), 0755);
    const std::string config = aDir + "/nginx.conf";
    std::ofstream(config) << "daemon off;\nmaster_process off;\nworker_processes 1;\npid " << aDir << "/nginx.pid;\n"
                          << "error_log " << aDir << "/nginx-error.log;\nevents { worker_connections 64; }\n"
                          << "http {\n access_log off;\n client_body_temp_path " << aDir << ";\n"
                          << " proxy_temp_path " << aDir << ";\n fastcgi_temp_path " << aDir << ";\n"
                          << " uwsgi_temp_path " << aDir << ";\n scgi_temp_path " << aDir << ";\n"
                          << " server {\n  listen 127.0.0.1:" << Port() << ";\n" << aServer << " }\n}\n";
    Start("/usr/sbin/nginx", {"nginx", "-c", config, "-p", aDir});
  }
};
