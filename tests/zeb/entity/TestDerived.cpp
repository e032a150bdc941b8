#include "TestEntities.h"

#include "zeb/reflection/value/ValueType.h"

namespace zebtest
{
ZEB_DEFINE_ENTITY_CLASS(TestDerived, "TestDerived", TestBase, 3, 1, 0x90001);
ZEB_DECLARE_PROPERTY(TestDerived, 0, speed, zeb::kTypeFloat, 0, 1, "speed", "rW", nullptr);
[[maybe_unused]] static const bool g_targetDeclared = zeb::DeclareProperty(
    TestDerived::ClassInfo(), false, 1, "target", ZEB_OFFSET_OF(TestDerived, target), 1, zeb::kTypeEntityPtr,
    0, &TestBase::ClassInfo(), 0, "target", "Rw", nullptr, 1, nullptr, false);
} // namespace zebtest
