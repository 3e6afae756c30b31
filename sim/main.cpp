// The controller simulator program; it serves the link protocol once the
// controller link exists.
#include <cstdio>

int main()
{
    std::puts("krsim: no protocol served yet");
    return 0;
}
