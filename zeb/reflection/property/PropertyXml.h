#pragma once
// The XML form of single property values: what goes into (and comes out of) one "value" element for
// each value type. Typed descriptors call these once per value; every reader leaves a missing
// component at its default and never fails.
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>

namespace zeb
{
class EnumInfo;
class PropertyInfo;
class StringDictionary;

namespace impl
{
struct XmlValueContext
{
    const EnumInfo* enumInfo = nullptr;
    // Strings and paths read go into the dictionary too, when there is one.
    StringDictionary* dictionary = nullptr;
    // Store only the identifier of a string read (the serialiser restores it from the dictionary).
    bool bareStrings = false;
};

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
