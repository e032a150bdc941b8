// Compiles the readable data sources under data/ into the game's binary files in the data root.
//
//   sv_datatool plugin-archive <manifest> <out> [--big-endian]
//   sv_datatool unicolor|teamcolor|appearance|stadium <source> <out>
#include "tools/datatool/DataTool.h"

int main(int argc, char** argv)
{
    return svtools::RunDataTool(argc, argv);
}
