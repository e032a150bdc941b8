// Entity XML: every "property" element of a document read into an entity of the test classes (one
// with a property of every kind, one with enumerations), both through the entity's setters and
// directly into fresh storage. Reading a property through the setters changes no other property.
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/xml/XmlProbe.h"
#include "zeb/entity/TestEntities.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/property/PropertyInfo.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace zeb;

// The document text of every property of the entity but one.
std::string TextOf(const Entity& entity, const PropertyInfo* skipped)
{
    XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    for (const auto& entry : entity.GetClassInfo()->GetStaticProperties())
        if (entry.value != skipped)
            entry.value->WriteXml(document->GetWriter().AddChild("property"), &entity);
    std::string text;
    document->WriteToString(text);
    XmlDocument::Destroy(document);
    return text;
}

// Entity pointers read directly hold written addresses that only the document reader replaces.
void DropPointerPlaceholders(const PropertyInfo& property, Entity& entity)
{
    if (property.GetType() != kTypeEntityPtr)
        return;
    auto* storage = reinterpret_cast<std::uint8_t*>(&entity) + property.GetOffset();
    if (property.GetContainer() == PropertyInfo::kStaticArray)
        std::memset(static_cast<void*>(storage), 0, sizeof(EntityPtr) * property.GetArraySize());
    else if (property.GetContainer() == PropertyInfo::kDynamicArray)
        for (EntityPtr& element : *reinterpret_cast<Array<EntityPtr>*>(storage))
            std::memset(static_cast<void*>(&element), 0, sizeof element);
    else
        std::abort(); // the test classes hold no other kind of pointer container
}

struct Subject
{
    EntityInfo& info;
    EntityPtr setters;
    EntityPtr direct;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zebtest::StartRegistry();
    zebtest::XmlProbe::RegisterEntity();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<char> text(data, data + size);
    XmlDocument* document = XmlDocument::Create(XmlDocument::kParseNonDestructive);
    if (!document->Parse(text.data(), text.size()))
    {
        XmlDocument::Destroy(document);
        return 0;
    }
    zebtest::XmlProbeHandler().calls.clear();
    zebtest::XmlProbeHandler().refuse = size % 2 != 0;

    // One entity written at address 0x10 is known to the load, so references can resolve.
    EntityLoadContext context;
    EntityLoadFileCollector files;
    EntityPtr known = CreateEntity(zebtest::XmlProbe::ClassInfo());
    context.SetEntity(0x10, known.Get());
    context.ReserveHandle(0x10, known.Get(), known->GetHandle().GetHandler());
    Subject subjects[] = {
        {zebtest::XmlProbe::ClassInfo(), CreateEntity(zebtest::XmlProbe::ClassInfo()),
         CreateEntity(zebtest::XmlProbe::ClassInfo())},
        {zebtest::TestContainers::ClassInfo(), CreateEntity(zebtest::TestContainers::ClassInfo()),
         CreateEntity(zebtest::TestContainers::ClassInfo())},
    };

    int read = 0;
    for (XmlElement e = document->GetRoot().FindChild("property"); e && read < 64; e = e.NextSibling("property"))
    {
        const char* name = e.GetAttributeText("name");
        if (name == nullptr)
            continue;
        for (Subject& s : subjects)
        {
            PropertyInfo* property = s.info.FindProperty(name);
            if (property == nullptr || (s.info.GetSuper() && s.info.GetSuper()->FindProperty(name)))
                continue;
            ++read;
            const std::string others = TextOf(*s.setters, property);
            std::int32_t result = -1;
            if (property->ReadXmlValues(result, e, *s.setters, &context, &files) != 0 || result != 0 ||
                TextOf(*s.setters, property) != others)
                std::abort();
            property->Destruct(s.direct.Get());
            if (property->ReadXmlElement(e, s.direct.Get(), &context, &files) != 0)
                std::abort();
            DropPointerPlaceholders(*property, *s.direct);
        }
    }
    XmlDocument::Destroy(document);
    return 0;
}
