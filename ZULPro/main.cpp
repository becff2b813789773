// The client's executable: runs its main job.
#include <cstdio>

#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/JobSignals.h"
#include "ZULPro/app/MainJob.h"

int main(int argc, char* argv[])
{
    // Each step shows as it happens, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The app's identifier and version, before anything reads them.
    AppInfo::install();
    // Ctrl-C, SIGTERM and SIGHUP put the job away before it ends.
    JobSignals::install(MainJob::putAway);
    const int status = MainJob().run(argc, argv);
    JobSignals::endIfReceived();
    return status;
}
