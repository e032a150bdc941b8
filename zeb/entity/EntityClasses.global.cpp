// Builds the class informations of the entity model's own classes before the program's entry, so
// that every executable finds them once the registry starts.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/script/Script.h"
#include "zeb/seam/DataSets.h"
#include "zeb/seam/StandardEntities.h"

namespace
{
[[maybe_unused]] const bool g_entityClassesDeclared =
    (zeb::Entity::ClassInfo(), zeb::File::ClassInfo(), zeb::RawFile::ClassInfo(), zeb::Script::ClassInfo(),
     zeb::SafeScript::ClassInfo(), zeb::ScriptFile::ClassInfo(), true);
} // namespace
