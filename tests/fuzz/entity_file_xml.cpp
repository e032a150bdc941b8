// Entity files in the XML form: a whole document read by the serializer into entities of a small
// class with values, references and containers. A refused document leaves no entity behind.
#include "zeb/data/EntityXmlFormatter.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fio/AlignedMemory.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
using namespace zeb;

class FuzzNode : public Entity
{
    ZEB_ENTITY_CLASS(FuzzNode)
public:
    explicit FuzzNode(EntityLoadContext* context) : Entity(context) {}

    std::int32_t count = 0;
    String label;
    EntityPtr next;
    Array<EntityPtr> children;
    StringMap<Path> paths;
    EntityHandle other;
};

EntityInfo& FuzzNode::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(FuzzNode), "ZebCore", 0x90001), true);
    return info;
}

void RegisterFuzzNode()
{
    EntityInfo& info = FuzzNode::ClassInfo();
    info.RegisterName("FuzzNode");
    info.SetSuper(&Entity::ClassInfo());
    info.SetLoadCreateFunc(new EntityLoadCreateFuncT<FuzzNode>);
    info.AddProperty(kTypeInt32, "count", ZEB_OFFSET_OF(FuzzNode, count));
    info.AddProperty(kTypeString, "label", ZEB_OFFSET_OF(FuzzNode, label));
    info.AddEntityPtrProperty("next", ZEB_OFFSET_OF(FuzzNode, next), nullptr);
    info.AddEntityPtrArrayProperty("children", ZEB_OFFSET_OF(FuzzNode, children), nullptr);
    info.AddStringMapProperty(kTypePath, "paths", ZEB_OFFSET_OF(FuzzNode, paths));
    info.AddProperty(kTypeEntityHandle, "other", ZEB_OFFSET_OF(FuzzNode, other));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PendingClassSet::GetDefault().RegisterAll();
    RegisterFuzzNode();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto* bytes = static_cast<std::uint8_t*>(aligned_malloc(size + 1, 16));
    if (bytes == nullptr)
        return 0;
    std::memcpy(bytes, data, size);
    bytes[size] = 0;
    SharedPtr<EntitySerializer> serializer = EntitySerializer::Create(EntitySerializer::Parameters());
    const ErrorCode result = serializer->LoadBytes(Path("fuzz.zeb"), bytes, size);
    if (result == kSerializerNoFormatter && !serializer->GetEntities().empty())
        std::abort();
    // Loaded entities may point at each other: cut the links so that they can go.
    for (const EntityPtr& entity : serializer->GetEntities())
    {
        auto* node = static_cast<FuzzNode*>(entity.Get());
        if (node->GetClassInfo() == &FuzzNode::ClassInfo())
        {
            node->next.Reset(nullptr);
            node->children.Clear();
        }
    }
    return 0;
}
