#include "zeb/entity/EntityInfo.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityErrors.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"
#include "zeb/reflection/string/String.h"

#include <atomic>
#include <new>
#include <string>
#include <vector>

namespace zeb
{
namespace
{
NameTable<EntityInfo*>& Registry()
{
    // Built on first use and kept until the process ends.
    static auto* registry = new NameTable<EntityInfo*>(256);
    return *registry;
}

std::atomic<bool> g_classSetChanged{false};
std::atomic<EntityInfo::ScriptClassBinder> g_scriptClassBinder{nullptr};

std::string Compose(const char* prefix, const char* name)
{
    std::string text(prefix != nullptr ? prefix : "");
    text += '_';
    text += name != nullptr ? name : "";
    return text;
}

// The class chain from the root-most class down to `info`.
std::vector<const EntityInfo*> ChainFromRoot(const EntityInfo& info)
{
    std::vector<const EntityInfo*> chain;
    for (const EntityInfo* c = &info; c != nullptr; c = c->GetSuper())
    {
        chain.insert(chain.begin(), c);
    }
    return chain;
}
} // namespace

void ParseAccessString(const char* access, std::int32_t& readMode, std::int32_t& writeMode)
{
    readMode = 0;
    writeMode = 0;
    for (const char* c = access; c != nullptr && *c != '\0'; ++c)
    {
        switch (*c)
        {
        case 'r':
            readMode = 1;
            break;
        case 'R':
            readMode = 2;
            break;
        case 'w':
            writeMode = 1;
            break;
        case 'W':
            writeMode = 2;
            break;
        default:
            break;
        }
    }
}

std::uint32_t AccessFlagsOf(std::int32_t readMode, std::int32_t writeMode)
{
    std::uint32_t flags = 0;
    if (readMode >= 1)
    {
        flags |= PropertyAccessor::kReadable;
    }
    if (readMode == 2)
    {
        flags |= PropertyAccessor::kEditorReadable;
    }
    if (writeMode >= 1)
    {
        flags |= PropertyAccessor::kWritable;
    }
    if (writeMode == 2)
    {
        flags |= PropertyAccessor::kEditorWritable;
    }
    return flags;
}

EntityInfo::EntityInfo() = default;

EntityInfo::EntityInfo(const char* name, EntityInfo* super, std::uint16_t size, std::uint16_t version,
                       std::uint8_t block, std::uint8_t keepsDeclarationOrder,
                       EntityLoadCreateFunc* loadCreateFunc, ScriptRegistrar scriptRegistrar,
                       CreateFunction createFunction, CreateFunction alternateCreateFunction,
                       ScriptInitializer scriptInitializer, std::uint32_t memoryCategory,
                       PendingClassSet* pendingSet)
    : size_(size), version_(version), memoryCategory_(memoryCategory), super_(super),
      loadCreateFunc_(loadCreateFunc), scriptRegistrar_(scriptRegistrar),
      scriptInitializer_(scriptInitializer), declaredName_(name),
      keepsDeclarationOrder_(keepsDeclarationOrder), block_(block)
{
    const CreateFunction create = createFunction != nullptr ? createFunction : alternateCreateFunction;
    if (create != nullptr)
    {
        createFunction_ = create;
        hasCreateFunction_ = 1;
    }
    if (pendingSet != nullptr)
    {
        pendingSet->Add(this);
    }
}

EntityInfo::~EntityInfo()
{
    ReleaseTables();
}

void EntityInfo::ReleaseTables()
{
    scriptClass_.Reset(nullptr);
    functions_.Clear();
    for (auto& entry : staticProperties_)
    {
        delete entry.value;
    }
    staticProperties_.Clear();
    for (auto& entry : classProperties_)
    {
        delete entry.value;
    }
    classProperties_.Clear();
    scriptProperties_.Clear();
    delete loadCreateFunc_;
    loadCreateFunc_ = nullptr;
    delete declarations_;
    declarations_ = nullptr;
}

void EntityInfo::Initialize(std::uint32_t size, const char* /*module*/, std::uint32_t memoryCategory)
{
    ReleaseTables();
    name_ = ConstString();
    size_ = size;
    align_ = kDefaultAlignment;
    version_ = 0;
    memoryCategory_ = memoryCategory;
    super_ = nullptr;
    scriptRegistrar_ = nullptr;
    scriptInitializer_ = nullptr;
    category_ = ConstString();
    hasCreateFunction_ = 0;
    createFunction_ = nullptr;
    allocate_ = nullptr;
    declaredName_ = nullptr;
    hasScriptClass_ = 0;
    registered_ = 0;
    keepsDeclarationOrder_ = 0;
    block_ = 0;
}

// ---- Registry ----------------------------------------------------------------------------------

ErrorCode EntityInfo::Register(const ConstString& name)
{
    if (registered_ != 0)
    {
        return kSuccess;
    }
    EntityInfo*& slot = Registry().FindOrInsert(name);
    if (slot != nullptr && slot->registered_ != 0)
    {
        return kErrorClassNameTaken;
    }
    name_ = name;
    registered_ = 1;
    slot = this;
    g_classSetChanged.store(true, std::memory_order_relaxed);
    return kSuccess;
}

ErrorCode EntityInfo::RegisterName(const char* name)
{
    return Register(ConstString(ConstString::Literal, name != nullptr ? name : ""));
}

ErrorCode EntityInfo::RegisterNameKeepingOrder(const char* name)
{
    const ErrorCode result = RegisterName(name);
    if (result == kSuccess)
    {
        keepsDeclarationOrder_ = 1;
    }
    return result;
}

EntityInfo* EntityInfo::FindClass(std::uint64_t nameHash)
{
    EntityInfo* const* found = Registry().FindValue(nameHash);
    return found != nullptr ? *found : nullptr;
}

EntityInfo* EntityInfo::FindClass(const String& name)
{
    return FindClass(name.GetId().value);
}

EntityInfo* EntityInfo::FindClass(const char* name)
{
    return FindClass(HashString64(name != nullptr ? name : ""));
}

std::uint16_t EntityInfo::GetClassVersion(const String& name)
{
    const EntityInfo* info = FindClass(name);
    return info != nullptr ? info->version_ : 0;
}

const NameTable<EntityInfo*>& EntityInfo::GetRegistry()
{
    return Registry();
}

void EntityInfo::ClearRegistry()
{
    for (auto& entry : Registry())
    {
        if (entry.value != nullptr)
        {
            entry.value->Clear();
        }
    }
    Registry().Clear();
}

bool EntityInfo::IsClassSetChanged()
{
    return g_classSetChanged.load(std::memory_order_relaxed);
}

void EntityInfo::ResetClassSetChanged()
{
    g_classSetChanged.store(false, std::memory_order_relaxed);
}

void EntityInfo::SetScriptClassBinder(ScriptClassBinder binder)
{
    g_scriptClassBinder.store(binder, std::memory_order_release);
}

void EntityInfo::Clear()
{
    ReleaseTables();
    // A later start of the registry may register the class again.
    registered_ = 0;
    name_ = ConstString();
}

String EntityInfo::GetNameString() const
{
    return String(name_.CStr());
}

// ---- Settings ----------------------------------------------------------------------------------

void EntityInfo::SetSuper(EntityInfo* super)
{
    super_ = super;
    if (super != nullptr && super->align_ > align_)
    {
        align_ = super->align_;
    }
}

void EntityInfo::SetCategory(const char* category)
{
    category_ = category != nullptr ? ConstString(ConstString::Literal, category) : ConstString();
}

void EntityInfo::DeclareScriptClass(ScriptRegistrar registrar)
{
    hasScriptClass_ = 1;
    scriptRegistrar_ = registrar;
}

void EntityInfo::SetCreateFunction(CreateFunction function)
{
    if (hasCreateFunction_ == 0 && function != nullptr)
    {
        createFunction_ = function;
        hasCreateFunction_ = 1;
    }
}

void EntityInfo::SetLoadCreateFunc(EntityLoadCreateFunc* function)
{
    if (function != loadCreateFunc_)
    {
        delete loadCreateFunc_;
        loadCreateFunc_ = function;
    }
}

// ---- Properties --------------------------------------------------------------------------------

bool EntityInfo::AddToStatic(PropertyInfo* descriptor)
{
    if (descriptor == nullptr)
    {
        return false;
    }
    const std::uint32_t position = staticProperties_.Size();
    if (staticProperties_.Find(descriptor->GetName().GetHash()) != NameTable<PropertyInfo*>::kNone)
    {
        // The first declaration of a name stays.
        delete descriptor;
        return false;
    }
    descriptor->SetIndex(static_cast<std::int16_t>(position));
    if (keepsDeclarationOrder_ != 0)
    {
        descriptor->SetSecondIndex(static_cast<std::int16_t>(position));
    }
    staticProperties_.Insert(descriptor->GetName(), descriptor);
    return true;
}

EntityInfo& EntityInfo::AddDeclared(std::uint32_t type, const char* name, std::uint32_t offset,
                                    std::uint32_t arraySize, std::uint32_t container, EntityInfo* target,
                                    const EnumInfo* enumInfo)
{
    AddToStatic(CreatePropertyInfo(type, name, offset, arraySize, container, 0, target, enumInfo));
    return *this;
}

EntityInfo& EntityInfo::AddProperty(std::uint32_t type, const char* name, std::uint32_t offset)
{
    return AddDeclared(type, name, offset, 1, PropertyInfo::kStaticArray, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddStaticArrayProperty(std::uint32_t type, const char* name, std::uint32_t offset,
                                               std::uint32_t n)
{
    return AddDeclared(type, name, offset, n, PropertyInfo::kStaticArray, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddDynamicArrayProperty(std::uint32_t type, const char* name, std::uint32_t offset)
{
    return AddDeclared(type, name, offset, 1, PropertyInfo::kDynamicArray, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddStringMapProperty(std::uint32_t type, const char* name, std::uint32_t offset)
{
    return AddDeclared(type, name, offset, 1, PropertyInfo::kStringMap, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddListProperty(std::uint32_t type, const char* name, std::uint32_t offset)
{
    return AddDeclared(type, name, offset, 1, PropertyInfo::kList, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddUInt8StringMapProperty(const char* name, std::uint32_t offset)
{
    return AddDeclared(kTypeUInt8, name, offset, 1, PropertyInfo::kStringMap, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddEntityPtrProperty(const char* name, std::uint32_t offset, EntityInfo* target)
{
    return AddDeclared(kTypeEntityPtr, name, offset, 1, PropertyInfo::kStaticArray, target, nullptr);
}

EntityInfo& EntityInfo::AddEntityPtrArrayProperty(const char* name, std::uint32_t offset, EntityInfo* target)
{
    return AddDeclared(kTypeEntityPtr, name, offset, 1, PropertyInfo::kDynamicArray, target, nullptr);
}

EntityInfo& EntityInfo::AddEntityPtrStringMapProperty(const char* name, std::uint32_t offset,
                                                      EntityInfo* target)
{
    return AddDeclared(kTypeEntityPtr, name, offset, 1, PropertyInfo::kStringMap, target, nullptr);
}

EntityInfo& EntityInfo::AddEntityPtrListProperty(const char* name, std::uint32_t offset, EntityInfo* target)
{
    return AddDeclared(kTypeEntityPtr, name, offset, 1, PropertyInfo::kList, target, nullptr);
}

EntityInfo& EntityInfo::AddFilePtrProperty(const char* name, std::uint32_t offset)
{
    return AddDeclared(kTypeFilePtr, name, offset, 1, PropertyInfo::kStaticArray, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddFilePtrStringMapProperty(const char* name, std::uint32_t offset)
{
    return AddDeclared(kTypeFilePtr, name, offset, 1, PropertyInfo::kStringMap, nullptr, nullptr);
}

EntityInfo& EntityInfo::AddEnumProperty(std::uint32_t type, const char* name, std::uint32_t offset,
                                        const char* enumName)
{
    return AddDeclared(type, name, offset, 1, PropertyInfo::kStaticArray, nullptr,
                       EnumRegistry::FindOrReserve(enumName));
}

EntityInfo& EntityInfo::AddHandlerOnlyProperty(PropertyInfo* descriptor)
{
    if (descriptor != nullptr)
    {
        descriptor->SetFlags(descriptor->GetFlags() | PropertyInfo::kFlagAccessorOnly);
        descriptor->SetOffset(0);
        AddToStatic(descriptor);
    }
    return *this;
}

// ---- Accessors ---------------------------------------------------------------------------------

void EntityInfo::AddAccessor(PropertyInfo* descriptor, const ConstString& scriptName, std::int32_t readMode,
                             std::int32_t writeMode, PropertyEventHandler* handler)
{
    auto* accessor = new (std::nothrow) PropertyAccessor(this, std::string(), handler, 0);
    if (accessor == nullptr)
    {
        return;
    }
    accessor->name = scriptName;
    accessor->flags = AccessFlagsOf(readMode, writeMode);
    scriptProperties_.Insert(scriptName, descriptor);
    descriptor->AttachAccessor(accessor);
}

void EntityInfo::AddPropertyAccessor(const char* name, const char* scriptName, const char* access,
                                     PropertyEventHandler* handler)
{
    PropertyInfo* descriptor = FindProperty(name);
    if (descriptor == nullptr)
    {
        return;
    }
    std::int32_t readMode = 0;
    std::int32_t writeMode = 0;
    ParseAccessString(access, readMode, writeMode);
    AddAccessor(descriptor, ConstString(ConstString::Literal, scriptName != nullptr ? scriptName : ""),
                readMode, writeMode, handler);
}

void EntityInfo::AddStructProperties(const EntityInfo& structClass, const char* prefix, std::uint32_t offset)
{
    for (const EntityInfo* c : ChainFromRoot(structClass))
    {
        for (const auto& entry : c->staticProperties_)
        {
            const PropertyInfo* member = entry.value;
            PropertyInfo* copy = PropertyInfo::Create(
                member->GetType(), Compose(prefix, member->GetName().CStr()), offset + member->GetOffset(),
                member->GetArraySize(), member->GetContainer(), member->GetStorage(),
                member->GetPointeeClass(), member->GetEnumInfo());
            if (copy == nullptr)
            {
                continue;
            }
            const std::uint32_t position = staticProperties_.Size();
            if (staticProperties_.Find(copy->GetName().GetHash()) != NameTable<PropertyInfo*>::kNone)
            {
                delete copy;
                continue;
            }
            copy->SetSecondIndex(member->GetSecondIndex());
            copy->SetIndex(static_cast<std::int16_t>(position));
            if (keepsDeclarationOrder_ != 0)
            {
                copy->SetSecondIndex(static_cast<std::int16_t>(position));
            }
            staticProperties_.Insert(copy->GetName(), copy);
        }
    }
}

void EntityInfo::AddStructAccessors(const EntityInfo& structClass, const char* prefix,
                                    const char* scriptPrefix, std::uint32_t offset, std::int32_t readMode,
                                    std::int32_t writeMode)
{
    for (const EntityInfo* c : ChainFromRoot(structClass))
    {
        for (const auto& entry : c->staticProperties_)
        {
            const PropertyAccessor* memberAccessor = entry.value->GetAccessor();
            if (memberAccessor == nullptr)
            {
                continue;
            }
            const std::uint32_t memberFlags = memberAccessor->flags;
            const bool readable = readMode > 0 && (memberFlags & PropertyAccessor::kReadable) != 0;
            const bool writable = writeMode > 0 && (memberFlags & PropertyAccessor::kWritable) != 0;
            const bool editorReadable =
                readMode == 2 && (memberFlags & PropertyAccessor::kEditorReadable) != 0;
            const bool editorWritable =
                writeMode == 2 && (memberFlags & PropertyAccessor::kEditorWritable) != 0;
            if (!readable && !writable)
            {
                continue;
            }
            const std::string name = Compose(prefix, entry.value->GetName().CStr());
            PropertyInfo* embedded = FindProperty(HashString64(name.c_str()));
            if (embedded == nullptr)
            {
                continue;
            }
            PropertyAccessor* accessor = memberAccessor->CloneWithOffset(
                this, Compose(scriptPrefix, memberAccessor->name.CStr()), static_cast<std::int32_t>(offset));
            if (accessor == nullptr)
            {
                continue;
            }
            accessor->flags = (memberFlags & ~PropertyAccessor::kAccessMask) |
                              (readable ? PropertyAccessor::kReadable : 0u) |
                              (writable ? PropertyAccessor::kWritable : 0u) |
                              (editorReadable ? PropertyAccessor::kEditorReadable : 0u) |
                              (editorWritable ? PropertyAccessor::kEditorWritable : 0u);
            scriptProperties_.Insert(accessor->name, embedded);
            embedded->AttachAccessor(accessor);
        }
    }
}

void EntityInfo::AddStructAccessorsWithAccess(const EntityInfo& structClass, const char* prefix,
                                              const char* scriptPrefix, std::uint32_t offset,
                                              const char* access)
{
    std::int32_t readMode = 0;
    std::int32_t writeMode = 0;
    ParseAccessString(access, readMode, writeMode);
    AddStructAccessors(structClass, prefix, scriptPrefix, offset, readMode, writeMode);
}

// ---- Queries -----------------------------------------------------------------------------------

PropertyInfo* EntityInfo::FindProperty(std::uint64_t nameHash) const
{
    for (const EntityInfo* c = this; c != nullptr; c = c->super_)
    {
        if (PropertyInfo* const* found = c->staticProperties_.FindValue(nameHash))
        {
            return *found;
        }
    }
    return nullptr;
}

PropertyInfo* EntityInfo::FindProperty(const char* name) const
{
    return FindProperty(HashString64(name != nullptr ? name : ""));
}

PropertyInfo* EntityInfo::FindScriptProperty(std::uint64_t scriptNameHash) const
{
    for (const EntityInfo* c = this; c != nullptr; c = c->super_)
    {
        if (PropertyInfo* const* found = c->scriptProperties_.FindValue(scriptNameHash))
        {
            return *found;
        }
    }
    return nullptr;
}

PropertyInfo* EntityInfo::FindScriptProperty(const char* scriptName) const
{
    return FindScriptProperty(HashString64(scriptName != nullptr ? scriptName : ""));
}

bool EntityInfo::IsKindOf(const EntityInfo& other) const
{
    for (const EntityInfo* c = this; c != nullptr; c = c->super_)
    {
        if (c == &other)
        {
            return true;
        }
    }
    return false;
}

EntityInfo* EntityInfo::FindScriptClassOwner() const
{
    for (EntityInfo* c = super_; c != nullptr; c = c->super_)
    {
        if (c->hasScriptClass_ != 0)
        {
            return c;
        }
    }
    return nullptr;
}

// ---- Declarative registration ------------------------------------------------------------------

EntityClassDeclarations& EntityInfo::GetDeclarations()
{
    if (declarations_ == nullptr)
    {
        declarations_ = new EntityClassDeclarations;
        declarations_->className = declaredName_;
        declarations_->info = this;
        declarations_->super = super_;
    }
    return *declarations_;
}

void EntityInfo::BindScriptClass(ScriptRegistrar registrar)
{
    hasScriptClass_ = 1;
    if (const ScriptClassBinder binder = g_scriptClassBinder.load(std::memory_order_acquire))
    {
        binder(*this, registrar);
    }
}

std::int32_t EntityInfo::RegisterDeclared()
{
    if (registered_ != 0)
    {
        return 0;
    }
    if (super_ != nullptr && super_->registered_ == 0)
    {
        super_->RegisterDeclared();
    }
    if (Register(ConstString(ConstString::Literal, declaredName_ != nullptr ? declaredName_ : "")) !=
        kSuccess)
    {
        return -1;
    }
    EntityClassDeclarations& declarations = GetDeclarations();

    for (std::uint32_t e = 0; e < declarations.enumCount; ++e)
    {
        const EnumDescriptor& descriptor = declarations.enums[e];
        const auto kind = (descriptor.flags & 1) != 0 ? EnumInfo::kFlags : EnumInfo::kSwitch;
        EnumInfo* info =
            EnumRegistry::Create(kind, descriptor.name, static_cast<std::uint32_t>(descriptor.values.size()));
        if (info == nullptr)
        {
            continue;
        }
        for (const auto& [value, name] : descriptor.values)
        {
            info->AddItem(value, name);
        }
    }

    for (const PropertyDescriptor& declared : declarations.properties)
    {
        if (declared.name == nullptr)
        {
            continue; // an index nobody declared
        }
        std::int32_t readMode = 0;
        std::int32_t writeMode = 0;
        ParseAccessString(declared.access, readMode, writeMode);
        const bool hasAccess = readMode > 0 || writeMode > 0;
        const auto order = static_cast<std::int16_t>(declared.packed & PropertyDescriptor::kOrderMask);
        const ConstString scriptName(ConstString::Literal,
                                     declared.scriptName != nullptr ? declared.scriptName : "");

        if ((declared.packed & PropertyDescriptor::kEmbedded) != 0)
        {
            if (declared.target != nullptr)
            {
                AddStructProperties(*declared.target, declared.name, declared.offset);
                if (hasAccess)
                {
                    AddStructAccessors(*declared.target, declared.name, declared.scriptName, declared.offset,
                                       readMode, writeMode);
                }
            }
            continue;
        }

        const std::uint32_t storage = (declared.packed & PropertyDescriptor::kClassStorage) != 0
                                          ? PropertyInfo::kClass
                                          : PropertyInfo::kInstance;
        const EnumInfo* enumInfo =
            declared.enumName != nullptr ? EnumRegistry::FindOrReserve(declared.enumName) : nullptr;
        PropertyInfo* descriptor =
            PropertyInfo::Create(declared.Type(), declared.name, declared.offset, declared.arraySize,
                                 declared.Container(), storage, declared.target, enumInfo);
        if (descriptor == nullptr)
        {
            continue;
        }

        if ((declared.packed & PropertyDescriptor::kHandlerOnly) != 0)
        {
            descriptor->SetFlags(descriptor->GetFlags() | PropertyInfo::kFlagAccessorOnly);
            descriptor->SetOffset(0);
            if (!AddToStatic(descriptor))
            {
                continue;
            }
            descriptor->SetIndex(order);
            AddAccessor(descriptor, descriptor->GetName(), readMode, writeMode, declared.handler);
        }
        else if (storage == PropertyInfo::kClass)
        {
            descriptor->SetIndex(static_cast<std::int16_t>(classProperties_.Size()));
            if (!classProperties_.Insert(descriptor->GetName(), descriptor))
            {
                delete descriptor;
                continue;
            }
            descriptor->SetIndex(order);
            if (hasAccess)
            {
                AddAccessor(descriptor, scriptName, readMode, writeMode, declared.handler);
            }
        }
        else
        {
            if (!AddToStatic(descriptor))
            {
                continue;
            }
            descriptor->SetIndex(order);
            if (hasAccess)
            {
                AddAccessor(descriptor, scriptName, readMode, writeMode, declared.handler);
            }
            if (declared.Type() == kTypeEntityPtr)
            {
                const std::uint32_t kind = declared.PointerKind();
                if (kind == 1)
                {
                    descriptor->SetFlags(descriptor->GetFlags() | 0x2);
                }
                else if (kind == 2)
                {
                    descriptor->SetFlags(descriptor->GetFlags() | 0x6);
                }
            }
        }
    }

    if (scriptRegistrar_ != nullptr)
    {
        BindScriptClass(scriptRegistrar_);
        if (scriptInitializer_ != nullptr)
        {
            scriptInitializer_();
        }
    }

    delete declarations_;
    declarations_ = nullptr;
    return 0;
}

// ---- Declarations ------------------------------------------------------------------------------

bool DeclareProperty(EntityInfo& info, bool embedded, std::uint32_t index, const char* name,
                     std::uint32_t offset, std::uint32_t arraySize, std::uint32_t type, std::uint32_t storage,
                     EntityInfo* target, std::uint32_t container, const char* scriptName, const char* access,
                     const char* enumName, std::uint32_t pointerKind, PropertyEventHandler* handler,
                     bool handlerOnly)
{
    // The order index is 10 bits wide: a larger index would take another property's place.
    if (index > PropertyDescriptor::kOrderMask)
    {
        DebugTrace("property \"%s\" declared at index %u, beyond the last order index %u: ignored\n",
                   name != nullptr ? name : "", index, PropertyDescriptor::kOrderMask);
        return true;
    }
    EntityClassDeclarations& declarations = info.GetDeclarations();
    if (declarations.properties.size() <= index)
    {
        declarations.properties.resize(index + 1);
    }
    PropertyDescriptor& d = declarations.properties[index];
    d.name = name;
    d.scriptName = scriptName;
    d.access = access;
    d.enumName = enumName;
    d.offset = offset;
    d.arraySize = arraySize;
    d.target = target;
    d.handler = handler;
    d.packed = (index & PropertyDescriptor::kOrderMask) | ((type & 0x1F) << PropertyDescriptor::kTypeShift) |
               (storage == PropertyInfo::kClass ? PropertyDescriptor::kClassStorage : 0u) |
               ((container & 0x3) << PropertyDescriptor::kContainerShift) |
               (embedded ? PropertyDescriptor::kEmbedded : 0u) |
               (handlerOnly ? PropertyDescriptor::kHandlerOnly : 0u) |
               ((pointerKind & 0x3) << PropertyDescriptor::kPointerKindShift);
    return true;
}

bool DeclareEnum(EntityInfo& info, const char* name, std::uint32_t flags, const EnumItemDeclaration* items)
{
    EntityClassDeclarations& declarations = info.GetDeclarations();
    if (declarations.enumCount >= EntityClassDeclarations::kMaxEnums)
    {
        return false;
    }
    EnumDescriptor& descriptor = declarations.enums[declarations.enumCount++];
    descriptor.name = name;
    descriptor.flags = flags;
    for (const EnumItemDeclaration* item = items; item != nullptr && item->name != nullptr; ++item)
    {
        descriptor.values[item->value] = item->name;
    }
    return true;
}

// ---- Pending classes ---------------------------------------------------------------------------

void PendingClassSet::Add(EntityInfo* info)
{
    if (info == nullptr)
    {
        return;
    }
    (info->KeepsDeclarationOrder() ? ordered_ : others_).push_back(info);
}

void PendingClassSet::RegisterAll()
{
    std::vector<EntityInfo*> ordered;
    std::vector<EntityInfo*> others;
    ordered.swap(ordered_);
    others.swap(others_);
    for (EntityInfo* info : ordered)
    {
        info->RegisterDeclared();
    }
    for (EntityInfo* info : others)
    {
        info->RegisterDeclared();
    }
}

PendingClassSet& PendingClassSet::GetDefault()
{
    // Reached from the class informations' constructors before the program's entry; never destroyed
    // so that late static destructors find it intact.
    static auto* set = new PendingClassSet;
    return *set;
}
} // namespace zeb
