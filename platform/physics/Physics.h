#pragma once
// The physics layer in one include: the world, its bodies and its mesh files.
#include "platform/physics/Body.h"
#include "platform/physics/Mesh.h"
#include "platform/physics/Types.h"
#include "platform/physics/World.h"
