// The client's executable: runs its main job.
#include <cstdio>

#include "ZULPro/app/MainJob.h"

int main(int argc, char* argv[])
{
    // Each step shows as it happens, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    return MainJob().run(argc, argv);
}
