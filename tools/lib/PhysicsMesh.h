#pragma once
// Physics mesh files (docs/Physics.md): the readable source and the writer of the binary image the
// physics world reads.
//
// Source lines ('#' starts a comment; numbers are decimal reals):
//   material <name> <restitution> <friction> <rolling>     a surface; triangles name it
//   vertex <x> <y> <z>                                     numbered from 0 in order
//   triangle <v0> <v1> <v2> <material>                     three vertices by number
//   quad <x y z> <x y z> <x y z> <x y z> <material>        four corners in order round, two triangles
//   tube <x y z> <x y z> <radius> <sides> <material>       a closed prism of 3 to 64 sides round the
//                                                          segment, its faces at the radius
#include "platform/physics/Mesh.h"

#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
// Reads a source into a mesh that passes the reader's checks; false with a message naming the line.
bool ParsePhysicsMeshSource(const std::string& text, platform::physics::MeshData& out, std::string& error);

// The little-endian image: header {"SVPM", version, material, vertex and triangle counts}, then the
// materials, vertices and triangles.
std::vector<std::uint8_t> WritePhysicsMesh(const platform::physics::MeshData& mesh);
} // namespace svtools
