#pragma once
// Component sets: a named selection of sub-elements of a shape (the end points of a capsule, its axis
// segment) with their positions, so that editing tools can show and move them. The shapes decide what
// the indices mean; the component kinds they use are "Point" and "Line".
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>

namespace zeb
{
struct LineSegment
{
    Vectormath::Aos::Vector3 first;
    Vectormath::Aos::Vector3 second;
};

class ComponentInsertionInfo : public Entity
{
public:
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
};

class ComponentSet : public Entity
{
public:
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    String kind;
    Array<std::uint32_t> indices;
};

class PointComponentSet : public ComponentSet
{
public:
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    static EntityPtr Create(const String& kind, const Array<std::uint32_t>& indices, const String& elementKind,
                            const Array<std::uint32_t>& elementIndices,
                            const Array<Vectormath::Aos::Vector3>& positions);

    String elementKind;
    Array<std::uint32_t> elementIndices;
    Array<Vectormath::Aos::Vector3> positions;
};

// Segment i occupies positions 2i and 2i + 1.
class LineSegmentComponentSet : public ComponentSet
{
public:
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    static EntityPtr Create(const String& kind, const Array<std::uint32_t>& indices, const String& elementKind,
                            const Array<std::uint32_t>& elementIndices, const Array<LineSegment>& segments);
    // Empties the output, then one segment per pair of positions.
    void GetLineSegments(Array<LineSegment>& segments) const;

    String elementKind;
    Array<std::uint32_t> elementIndices;
    Array<Vectormath::Aos::Vector3> positions;
};

// Declared only; no instance is ever made.
class TransformComponentSet : public ComponentSet
{
public:
    static EntityInfo& ClassInfo();
};

// The core module's start: "ComponentSet", "PointComponentSet", "LineSegmentComponentSet",
// "TransformComponentSet", "ComponentInsertionInfo".
void RegisterComponentSetClasses();
} // namespace zeb
