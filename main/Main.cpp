// Process entry. Until the process spine exists this only proves the framework links and runs.
#include <cstdio>

int main(int, char**)
{
    std::puts("Strikevale 2015: framework smoke run");
    return 0;
}
