// The client's executable: runs its main job.
#include <cstdio>

#include "ZULPro/app/AppInfo.h"
#include "ZULPro/app/MainJob.h"

int main(int argc, char* argv[])
{
    // Each step shows as it happens, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The app's identifier and version, before anything reads them.
    AppInfo::install();
    return MainJob().run(argc, argv);
}
