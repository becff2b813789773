#include <cstdio>

int main()
{
    std::puts("ZULPro client");
    return 0;
}
