// Process entry. Whatever happened during the run, the process ends with 0.
#include "main/spine/Entry.h"

int main(int argc, char** argv)
{
    return RunStrikevale(argc, argv);
}
