#include <cstdio>

// The desktop front end is not built yet; until then the program only says so.
int main()
{
    std::puts("pingxi: the game's front end is not built yet.");
    return 0;
}
