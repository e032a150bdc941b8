#include "XmlProbe.h"

#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/value/ValueType.h"

namespace zebtest
{
bool CountingHandler::Set(const zeb::PropertyAccessEvent& event, const zeb::Value&)
{
    calls.push_back("set " + std::to_string(event.index));
    return refuse;
}

bool CountingHandler::Insert(const zeb::PropertyAccessEvent& event, const zeb::Value&)
{
    calls.push_back(std::string("insert ") + event.key.CStr());
    return refuse;
}

CountingHandler& XmlProbeHandler()
{
    static CountingHandler handler;
    return handler;
}

zeb::EntityInfo& XmlProbe::ClassInfo()
{
    static zeb::EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(XmlProbe), "ZebCore", 0x40004), true);
    return info;
}

void XmlProbe::RegisterEntity()
{
    using namespace zeb;
    EntityInfo& info = ClassInfo();
    if (info.FindProperty("fixed") != nullptr)
    {
        return;
    }
    info.RegisterName("XmlProbe");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<XmlProbe>());
    info.SetAllocate(&AllocateWithHeader);
    info.AddStaticArrayProperty(kTypeInt32, "fixed", ZEB_OFFSET_OF(XmlProbe, fixed), 2);
    info.AddPropertyAccessor("fixed", "fixed", "rw", &XmlProbeHandler());
    info.AddProperty(kTypeInt32, "locked", ZEB_OFFSET_OF(XmlProbe, locked));
    info.AddPropertyAccessor("locked", "locked", "r", nullptr);
    info.AddDynamicArrayProperty(kTypeInt32, "counts", ZEB_OFFSET_OF(XmlProbe, counts));
    info.AddStringMapProperty(kTypeInt32, "scores", ZEB_OFFSET_OF(XmlProbe, scores));
    info.AddPropertyAccessor("scores", "scores", "rw", &XmlProbeHandler());
    info.AddListProperty(kTypeFloat, "samples", ZEB_OFFSET_OF(XmlProbe, samples));
    info.AddDynamicArrayProperty(kTypeString, "names", ZEB_OFFSET_OF(XmlProbe, names));
    info.AddDynamicArrayProperty(kTypePath, "paths", ZEB_OFFSET_OF(XmlProbe, paths));
    info.AddEntityPtrProperty("target", ZEB_OFFSET_OF(XmlProbe, target), nullptr);
    info.AddEntityPtrArrayProperty("targets", ZEB_OFFSET_OF(XmlProbe, targets), nullptr);
    info.AddProperty(kTypeEntityHandle, "other", ZEB_OFFSET_OF(XmlProbe, other));
    info.AddProperty(kTypeEntityLink, "link", ZEB_OFFSET_OF(XmlProbe, link));
    info.AddFilePtrProperty("file", ZEB_OFFSET_OF(XmlProbe, file));
    info.AddDynamicArrayProperty(kTypePropertyInfo, "descriptors", ZEB_OFFSET_OF(XmlProbe, descriptors));
    info.AddProperty(kTypeMatrix4, "transform", ZEB_OFFSET_OF(XmlProbe, transform));
    info.AddProperty(kTypeWideVector3, "position", ZEB_OFFSET_OF(XmlProbe, position));
}
} // namespace zebtest
