#include "zeb/core/ComponentSets.h"

namespace zeb
{
namespace
{
EntityInfo& ClassOf(EntityInfo& info, std::size_t size)
{
    if (info.GetSize() == 0)
        info.Initialize(static_cast<std::uint32_t>(size), "ZebCore", 0x40004);
    return info;
}

void Declare(EntityInfo& info, const char* name, EntityInfo& super)
{
    if (info.IsRegistered())
        return;
    info.RegisterName(name);
    info.SetVersion(0);
    info.SetSuper(&super);
}
} // namespace

EntityInfo& ComponentInsertionInfo::ClassInfo()
{
    static EntityInfo info;
    return ClassOf(info, sizeof(ComponentInsertionInfo));
}

EntityInfo& ComponentSet::ClassInfo()
{
    static EntityInfo info;
    return ClassOf(info, sizeof(ComponentSet));
}

EntityInfo& PointComponentSet::ClassInfo()
{
    static EntityInfo info;
    return ClassOf(info, sizeof(PointComponentSet));
}

EntityInfo& LineSegmentComponentSet::ClassInfo()
{
    static EntityInfo info;
    return ClassOf(info, sizeof(LineSegmentComponentSet));
}

EntityInfo& TransformComponentSet::ClassInfo()
{
    static EntityInfo info;
    return ClassOf(info, sizeof(TransformComponentSet));
}

EntityPtr PointComponentSet::Create(const String& kind, const Array<std::uint32_t>& indices, const String& elementKind,
                                    const Array<std::uint32_t>& elementIndices,
                                    const Array<Vectormath::Aos::Vector3>& positions)
{
    auto* set = new PointComponentSet();
    set->kind = kind;
    set->indices = indices;
    set->elementKind = elementKind;
    set->elementIndices = elementIndices;
    set->positions = positions;
    return EntityPtr(set);
}

EntityPtr LineSegmentComponentSet::Create(const String& kind, const Array<std::uint32_t>& indices,
                                          const String& elementKind, const Array<std::uint32_t>& elementIndices,
                                          const Array<LineSegment>& segments)
{
    auto* set = new LineSegmentComponentSet();
    set->kind = kind;
    set->indices = indices;
    set->elementKind = elementKind;
    set->elementIndices = elementIndices;
    for (const LineSegment& segment : segments)
    {
        set->positions.PushBack(segment.first);
        set->positions.PushBack(segment.second);
    }
    return EntityPtr(set);
}

void LineSegmentComponentSet::GetLineSegments(Array<LineSegment>& segments) const
{
    segments.Clear();
    for (std::uint32_t i = 0; i + 1 < positions.Size(); i += 2)
        segments.PushBack(LineSegment{positions[i], positions[i + 1]});
}

void RegisterComponentSetClasses()
{
    Declare(ComponentSet::ClassInfo(), "ComponentSet", Entity::ClassInfo());
    Declare(PointComponentSet::ClassInfo(), "PointComponentSet", ComponentSet::ClassInfo());
    Declare(LineSegmentComponentSet::ClassInfo(), "LineSegmentComponentSet", ComponentSet::ClassInfo());
    Declare(TransformComponentSet::ClassInfo(), "TransformComponentSet", ComponentSet::ClassInfo());
    Declare(ComponentInsertionInfo::ClassInfo(), "ComponentInsertionInfo", Entity::ClassInfo());
}
} // namespace zeb
