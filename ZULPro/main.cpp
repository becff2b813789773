// The client's executable: runs its main job.
#include "ZULPro/app/MainJob.h"

int main()
{
    return MainJob().run();
}
