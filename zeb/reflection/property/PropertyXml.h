#pragma once
// The XML form of single property values: what goes into (and comes out of) one "value" element for
// each value type. Typed descriptors call these once per value. Readers never fail: missing
// attributes read as 0, missing text as the empty text, unknown names as 0.
//
// References, strings, paths and files are read in one of two ways. Direct reading (the storage is
// being built before anybody sees it) leaves placeholders that the document reader replaces once the
// whole load is known: an entity pointer holds the written address as plain words (no reference), a
// handle refers to a new handler whose target word is the written address + 1, strings and paths hold
// only their ids and their texts go into the load context's dictionary. Reading through the setters
// resolves each value through the load context before it is handed on.
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>

namespace zeb
{
class EnumInfo;
class EntityLoadContext;
class EntityLoadFileCollector;
class PropertyInfo;

namespace impl
{
struct XmlValueContext
{
    const EnumInfo* enumInfo = nullptr;
    // The load's dictionaries and tables; without one, strings and paths are read whole and
    // references read as null.
    EntityLoadContext* context = nullptr;
    // Handed the path of every file pointer read; may be null.
    EntityLoadFileCollector* files = nullptr;
    // Leave placeholders (direct reading) rather than resolving through the context.
    bool direct = true;
};

// The values of a property element: its first "value" child and every later sibling element,
// whatever its name.
XmlElement FirstXmlValue(XmlElement property);
XmlElement NextXmlValue(XmlElement value);
std::uint32_t CountXmlValues(XmlElement property);

// An integer property's value from the names of its enumeration: the name as the text for a plain
// enumeration, "flag" children for a bit-flag one; another kind leaves the value untouched.
void ReadXmlEnumValue(XmlElement value, std::int8_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::uint8_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::int16_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::uint16_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::int32_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::uint32_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::int64_t& v, const EnumInfo& enumInfo);
void ReadXmlEnumValue(XmlElement value, std::uint64_t& v, const EnumInfo& enumInfo);

// Value writers: `value` is a fresh "value" element.

void WriteXmlValue(XmlWriter value, std::int8_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::uint8_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::int16_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::uint16_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::int32_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::uint32_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::int64_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, std::uint64_t v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, float v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, double v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, bool v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const String& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Path& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const EntityPtr& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Vector3& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Vector4& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Quat& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Matrix3& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Vectormath::Aos::Matrix4& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const Color& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const FilePtr<File>& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const EntityHandle& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const EntityLink& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const PropertyInfo& v, const EnumInfo* enumInfo);
void WriteXmlValue(XmlWriter value, const math::WideVector3& v, const EnumInfo* enumInfo);

// Value readers: `v` holds a constructed value on entry (the EntityPtr placeholder is written over a
// null pointer). `value` may be null, which reads as an element with no text and no attributes.
void ReadXmlValue(XmlElement value, std::int8_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::uint8_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::int16_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::uint16_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::int32_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::uint32_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::int64_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, std::uint64_t& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, float& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, double& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, bool& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, String& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Path& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, EntityPtr& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Vectormath::Aos::Vector3& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Vectormath::Aos::Vector4& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Vectormath::Aos::Quat& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Vectormath::Aos::Matrix3& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Vectormath::Aos::Matrix4& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, Color& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, FilePtr<File>& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, EntityHandle& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, EntityLink& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, PropertyInfo& v, const XmlValueContext& context);
void ReadXmlValue(XmlElement value, math::WideVector3& v, const XmlValueContext& context);
} // namespace impl
} // namespace zeb
