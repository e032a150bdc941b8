#pragma once
// Declarations that static initialisers add to a class before the registry starts, turned into
// property descriptors and enumerations when the class is registered (EntityInfo::RegisterDeclared),
// and the pending set that registers declared classes.
#include "zeb/entity/EntityInfo.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace zeb
{
// One declared property. Packed word: bits 0-9 order index, 10-14 type, 15 storage "Class", 16-17
// container, 18 embedded struct, 19 handler-only, 20-21 pointer kind of an EntityPtr property.
struct PropertyDescriptor
{
    static constexpr std::uint32_t kOrderMask = 0x3FF;
    static constexpr std::uint32_t kTypeShift = 10;
    static constexpr std::uint32_t kClassStorage = 1u << 15;
    static constexpr std::uint32_t kContainerShift = 16;
    static constexpr std::uint32_t kEmbedded = 1u << 18;
    static constexpr std::uint32_t kHandlerOnly = 1u << 19;
    static constexpr std::uint32_t kPointerKindShift = 20;

    const char* name = nullptr;
    const char* scriptName = nullptr;
    const char* access = nullptr;
    const char* enumName = nullptr;
    std::uint32_t offset = 0;
    std::uint32_t arraySize = 0;
    std::uint32_t packed = 0;
    EntityInfo* target = nullptr;
    PropertyEventHandler* handler = nullptr;

    std::uint32_t Type() const { return (packed >> kTypeShift) & 0x1F; }
    std::uint32_t Container() const { return (packed >> kContainerShift) & 0x3; }
    std::uint32_t PointerKind() const { return (packed >> kPointerKindShift) & 0x3; }
};

// One item of a declared enumeration; a list of them ends with a null name.
struct EnumItemDeclaration
{
    const char* name;
    std::uint32_t value;
};

struct EnumDescriptor
{
    const char* name = nullptr;
    std::uint32_t flags = 0;                     // bit 0: bit-flag set
    std::map<std::uint32_t, const char*> values; // a value declared twice keeps the last name
};

struct EntityClassDeclarations
{
    static constexpr std::uint32_t kMaxEnums = 4;

    const char* className = nullptr;
    EntityInfo* info = nullptr;
    EntityInfo* super = nullptr;
    // One more than the highest declared index; gaps are empty descriptors.
    std::vector<PropertyDescriptor> properties;
    std::uint32_t enumCount = 0;
    EnumDescriptor enums[kMaxEnums];
};

// Adds a property declaration at `index` (its order index, 0 to 1,023; a larger index is traced and
// ignored). Always true, so that a static can keep the result.
bool DeclareProperty(EntityInfo& info, bool embedded, std::uint32_t index, const char* name,
                     std::uint32_t offset, std::uint32_t arraySize, std::uint32_t type, std::uint32_t storage,
                     EntityInfo* target, std::uint32_t container, const char* scriptName, const char* access,
                     const char* enumName, std::uint32_t pointerKind, PropertyEventHandler* handler,
                     bool handlerOnly);
// Adds an enumeration declaration; false for a fifth enumeration of a class, which is ignored.
bool DeclareEnum(EntityInfo& info, const char* name, std::uint32_t flags, const EnumItemDeclaration* items);

// Classes built by the full constructor wait here until the registry starts. Two groups: classes that
// keep declaration order, registered first, then the others.
class PendingClassSet
{
public:
    void Add(EntityInfo* info);
    // Registers every class of the first group, then of the second (super classes on the way), and
    // empties both.
    void RegisterAll();
    std::size_t GetCount() const { return ordered_.size() + others_.size(); }

    // The engine's set, which the core module registers at its boot.
    static PendingClassSet& GetDefault();

private:
    std::vector<EntityInfo*> ordered_;
    std::vector<EntityInfo*> others_;
};
} // namespace zeb

// ---- Declaration helpers for entity classes ------------------------------------------------------

// Inside the class body: the static class information and the virtual query.
#define ZEB_ENTITY_CLASS(Class)                                                                              \
public:                                                                                                      \
    static ::zeb::EntityInfo& ClassInfo();                                                                   \
    const ::zeb::EntityInfo* GetClassInfo() const override                                                   \
    {                                                                                                        \
        return &ClassInfo();                                                                                 \
    }

// At namespace scope in one source file: the class information of a declaratively declared class,
// entered in the engine's pending set before the program's entry. `Class` must be constructible from
// an EntityLoadContext*.
#define ZEB_DEFINE_ENTITY_CLASS(Class, Name, Super, version, keepsOrder, category)                           \
    ::zeb::EntityInfo& Class::ClassInfo()                                                                    \
    {                                                                                                        \
        static ::zeb::EntityInfo info(Name, &Super::ClassInfo(), static_cast<std::uint16_t>(sizeof(Class)),  \
                                      version, 1, keepsOrder, new ::zeb::EntityLoadCreateFuncT<Class>(),     \
                                      nullptr, nullptr, nullptr, nullptr, category,                          \
                                      &::zeb::PendingClassSet::GetDefault());                                \
        static_assert(alignof(Class) <= ::zeb::EntityInfo::kDefaultAlignment, "over-aligned entity class");  \
        static_assert(sizeof(Class) <= 0xFFFF, "class information records sizes in 16 bits");                \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const bool zebClassDeclared_##Class = (Class::ClassInfo(), true)

#define ZEB_OFFSET_OF(Class, member)                                                                         \
    (                                                                                                        \
        []() -> std::uint32_t                                                                                \
        {                                                                                                    \
            _Pragma("GCC diagnostic push")                                                                   \
                _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return static_cast<std::uint32_t>(  \
                    offsetof(Class, member));                                                                \
            _Pragma("GCC diagnostic pop")                                                                    \
        }())

// At namespace scope: declares an instance property of a declaratively declared class.
#define ZEB_DECLARE_PROPERTY(Class, index, member, type, container, arraySize, scriptName, access, enumName) \
    [[maybe_unused]] static const bool zebPropertyDeclared_##Class##_##index = ::zeb::DeclareProperty(       \
        Class::ClassInfo(), false, index, #member, ZEB_OFFSET_OF(Class, member), arraySize, type, 0,         \
        nullptr, container, scriptName, access, enumName, 0, nullptr, false)
