#pragma once
// An entity class with a property of every kind the XML tests read through an entity's setters.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"
#include "zeb/reflection/value/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zebtest
{
// Counts the element writes it is asked about; refuses them when `refuse` is set.
class CountingHandler : public zeb::PropertyEventHandler
{
public:
    bool Set(const zeb::PropertyAccessEvent& event, const zeb::Value& value) override;
    bool Insert(const zeb::PropertyAccessEvent& event, const zeb::Value& value) override;

    std::vector<std::string> calls;
    bool refuse = false;
};

CountingHandler& XmlProbeHandler();

class XmlProbe : public zeb::Entity
{
    ZEB_ENTITY_CLASS(XmlProbe)
public:
    explicit XmlProbe(zeb::EntityLoadContext* context) : zeb::Entity(context) {}
    static void RegisterEntity();

    std::int32_t fixed[2] = {0, 0};
    std::int32_t locked = 0;
    zeb::Array<std::int32_t> counts;
    zeb::StringMap<std::int32_t> scores;
    zeb::List<float> samples;
    zeb::Array<zeb::String> names;
    zeb::Array<zeb::Path> paths;
    zeb::EntityPtr target;
    zeb::Array<zeb::EntityPtr> targets;
    zeb::EntityHandle other;
    zeb::EntityLink link;
    zeb::FilePtr<zeb::File> file;
    zeb::Array<zeb::PropertyInfo> descriptors;
    Vectormath::Aos::Matrix4 transform = Vectormath::Aos::Matrix4::Identity();
    zeb::math::WideVector3 position;
};
} // namespace zebtest
