// Physics data: "physics-mesh" compiles a mesh source into the physics world's mesh file.
#include "tools/datatool/Commands.h"
#include "tools/lib/PhysicsMesh.h"

#include <cerrno>
#include <cstring>

namespace
{
int BuildPhysicsMesh(int argc, char** argv)
{
    if (argc != 3)
        return svtools::ReportFault("usage:", argv[0], "<source> <out>");
    std::string text;
    if (!svtools::ReadSourceFile(argv[1], text))
        return svtools::ReportFault("cannot read", argv[1], std::strerror(errno));
    platform::physics::MeshData mesh;
    std::string error;
    if (!svtools::ParsePhysicsMeshSource(text, mesh, error))
        return svtools::ReportFault("bad source", argv[1], error);
    if (!svtools::WriteDataFile(argv[2], svtools::WritePhysicsMesh(mesh)))
        return svtools::ReportFault("cannot write", argv[2], std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_physicsMesh("physics-mesh", "<source> <out>", BuildPhysicsMesh);
} // namespace
