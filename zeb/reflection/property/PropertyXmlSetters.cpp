// Reading property elements through an entity's element setters, so that every element goes past the
// property's accessor checks and change handlers like any other write.
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/access/PropertyElementAccess.h"
#include "zeb/reflection/property/PropertyInfoT.h"
#include "zeb/reflection/property/PropertyXml.h"

namespace zeb::impl
{
namespace
{
// A value read whole: references, strings, paths and files already resolved through the context.
template <class T> void ReadResolved(XmlElement v, T& value, const XmlValueContext& context)
{
    ReadXmlValue(v, value, context);
    if constexpr (std::is_same_v<T, PropertyInfo>)
    {
        // The reader leaves the base operations and no declaration; the setters see the typed form.
        PropertyInfo::RebindTypeOperations(value);
    }
}
} // namespace

template <class T>
void ReadXmlThroughSetters(const PropertyInfo& property, XmlElement element, Entity& entity,
                           const XmlValueContext& context)
{
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray:
    {
        // Every value is handed on with its position; the setter ignores positions past the array.
        std::uint32_t index = 0;
        for (XmlElement v = FirstXmlValue(element); v; v = NextXmlValue(v), ++index)
        {
            T value = DefaultPropertyValue<T>();
            ReadResolved(v, value, context);
            SetPropertyElement(entity, property, index, value, true);
        }
        break;
    }
    case PropertyInfo::kDynamicArray:
        for (XmlElement v = FirstXmlValue(element); v; v = NextXmlValue(v))
        {
            T value = DefaultPropertyValue<T>();
            ReadResolved(v, value, context);
            AddPropertyElement(entity, property, value);
        }
        break;
    case PropertyInfo::kStringMap:
        for (XmlElement v = FirstXmlValue(element); v; v = NextXmlValue(v))
        {
            // A value without a key is skipped; a key already present keeps its value.
            const char* key = v.GetAttributeText("key");
            if (key == nullptr)
            {
                continue;
            }
            T value = DefaultPropertyValue<T>();
            ReadResolved(v, value, context);
            SetPropertyMapElement(entity, property, String(key), value, false);
        }
        break;
    default:
        // Lists are not read through the setters.
        break;
    }
}

#define ZEB_READ_XML_THROUGH_SETTERS(T)                                                                      \
    template void ReadXmlThroughSetters<T>(const PropertyInfo&, XmlElement, Entity&, const XmlValueContext&)
ZEB_READ_XML_THROUGH_SETTERS(std::int8_t);
ZEB_READ_XML_THROUGH_SETTERS(std::uint8_t);
ZEB_READ_XML_THROUGH_SETTERS(std::int16_t);
ZEB_READ_XML_THROUGH_SETTERS(std::uint16_t);
ZEB_READ_XML_THROUGH_SETTERS(std::int32_t);
ZEB_READ_XML_THROUGH_SETTERS(std::uint32_t);
ZEB_READ_XML_THROUGH_SETTERS(std::int64_t);
ZEB_READ_XML_THROUGH_SETTERS(std::uint64_t);
ZEB_READ_XML_THROUGH_SETTERS(float);
ZEB_READ_XML_THROUGH_SETTERS(double);
ZEB_READ_XML_THROUGH_SETTERS(bool);
ZEB_READ_XML_THROUGH_SETTERS(String);
ZEB_READ_XML_THROUGH_SETTERS(Path);
ZEB_READ_XML_THROUGH_SETTERS(EntityPtr);
ZEB_READ_XML_THROUGH_SETTERS(Vectormath::Aos::Vector3);
ZEB_READ_XML_THROUGH_SETTERS(Vectormath::Aos::Vector4);
ZEB_READ_XML_THROUGH_SETTERS(Vectormath::Aos::Quat);
ZEB_READ_XML_THROUGH_SETTERS(Vectormath::Aos::Matrix3);
ZEB_READ_XML_THROUGH_SETTERS(Vectormath::Aos::Matrix4);
ZEB_READ_XML_THROUGH_SETTERS(Color);
ZEB_READ_XML_THROUGH_SETTERS(FilePtr<File>);
ZEB_READ_XML_THROUGH_SETTERS(EntityHandle);
ZEB_READ_XML_THROUGH_SETTERS(EntityLink);
ZEB_READ_XML_THROUGH_SETTERS(PropertyInfo);
ZEB_READ_XML_THROUGH_SETTERS(math::WideVector3);
#undef ZEB_READ_XML_THROUGH_SETTERS
} // namespace zeb::impl
