#pragma once
// The parts of the entity model that reflected values hold: entities with their atomic reference
// count, entity pointers, handles, links, files and file pointers. They live with the entity model.
#include "zeb/entity/Entity.h"
