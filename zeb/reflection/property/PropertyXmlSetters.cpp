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
// One value read whole and handed to `use`: references, strings, paths and files already resolved
// through the context.
template <class T, class Use> void WithReadValue(XmlElement v, const XmlValueContext& context, Use&& use)
{
    if constexpr (std::is_same_v<T, PropertyInfo>)
    {
        // The reader leaves the base operations and no declaration; the setters see the typed form.
        // Rebinding rebuilds the descriptor in its storage, so it lives in a buffer, not a variable.
        alignas(PropertyInfo) unsigned char storage[sizeof(PropertyInfo)];
        PropertyInfo* value = ::new (storage) PropertyInfo(DefaultPropertyValue<PropertyInfo>());
        ReadXmlValue(v, *value, context);
        PropertyInfo& typed = PropertyInfo::RebindTypeOperations(*value);
        struct Destroy
        {
            PropertyInfo& descriptor;
            ~Destroy() { descriptor.~PropertyInfo(); }
        } destroy{typed};
        use(static_cast<const PropertyInfo&>(typed));
    }
    else
    {
        T value = DefaultPropertyValue<T>();
        ReadXmlValue(v, value, context);
        use(static_cast<const T&>(value));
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
            WithReadValue<T>(v, context,
                             [&](const T& value)
                             { SetPropertyElement(entity, property, index, value, true); });
        }
        break;
    }
    case PropertyInfo::kDynamicArray:
        for (XmlElement v = FirstXmlValue(element); v; v = NextXmlValue(v))
        {
            WithReadValue<T>(v, context,
                             [&](const T& value) { AddPropertyElement(entity, property, value); });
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
            WithReadValue<T>(v, context,
                             [&](const T& value)
                             { SetPropertyMapElement(entity, property, String(key), value, false); });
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
