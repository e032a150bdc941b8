#pragma once
// zeb::EntityInfo: the one class-information object of each entity class, and the process-wide class
// registry that finds classes by the 64-bit hash of their names.
//
// A class is declared in one of two ways, both ending in the same registry and tables:
// - imperatively, by its static RegisterEntity, which fills a function-local static step by step
//   (Initialize, RegisterName, SetSuper, properties, accessors) and which its module calls at boot;
// - declaratively, by the full constructor naming a pending set, with static initialisers adding
//   property and enum declarations (EntityDeclaration.h); the pending set registers the class, its
//   super classes first, when the registry starts (PendingClassSet::RegisterAll). Neither depends on
//   the order in which translation units initialise: every class information is a function-local
//   static reached through its class's ClassInfo().
#include "zeb/entity/Entity.h"
#include "zeb/entity/NameTable.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>

namespace zeb
{
class EntityLoadContext;
class EnumInfo;
class Lua;
class PendingClassSet;
class PropertyEventHandler;
class PropertyInfo;
class String;
class Value;
class XmlWriter;
template <class T> class Array;
struct EntityClassDeclarations;
struct EntityCreationParams;

// Constructs an instance of its class in memory a loader allocated with the class's size and
// alignment. Null for null memory.
class EntityLoadCreateFunc
{
public:
    virtual ~EntityLoadCreateFunc() = default;
    virtual Entity* Create(void* memory, EntityLoadContext* context) const = 0;
};

template <class T> class EntityLoadCreateFuncT : public EntityLoadCreateFunc
{
public:
    Entity* Create(void* memory, EntityLoadContext* context) const override
    {
        return memory != nullptr ? new (memory) T(context) : nullptr;
    }
};

// A script function bound to a class.
struct EntityFunctionRecord
{
    ConstString name;
    ConstString scriptName;
    bool member = false;
};

struct EntityInfo
{
public:
    // Registers the class's script functions into its class table on the given state.
    using ScriptRegistrar = void (*)(Lua& lua);
    using ScriptInitializer = void (*)();
    using CreateFunction = Entity* (*)(const EntityCreationParams* params);
    using AllocateFunction = void* (*)(std::size_t size, std::size_t alignment, std::uint32_t category);
    // Binds a class's script class with its registrar; installed by the script binding.
    using ScriptClassBinder = void (*)(EntityInfo& info, ScriptRegistrar registrar);

    static constexpr std::uint32_t kDefaultAlignment = 16;

    // The empty state; a function-local static is then set up by Initialize.
    EntityInfo();
    // The one-call form of declarative classes. The class is registered under `name` when the pending
    // set registers it; until then its name is empty.
    EntityInfo(const char* name, EntityInfo* super, std::uint16_t size, std::uint16_t version,
               std::uint8_t block, std::uint8_t keepsDeclarationOrder, EntityLoadCreateFunc* loadCreateFunc,
               ScriptRegistrar scriptRegistrar, CreateFunction createFunction,
               CreateFunction alternateCreateFunction, ScriptInitializer scriptInitializer,
               std::uint32_t memoryCategory, PendingClassSet* pendingSet);
    EntityInfo(const EntityInfo&) = delete;
    EntityInfo& operator=(const EntityInfo&) = delete;
    ~EntityInfo();

    // ---- Imperative declaration ----
    // Back to the empty state with a size and memory category; the module name is not kept.
    void Initialize(std::uint32_t size, const char* module, std::uint32_t memoryCategory);
    ErrorCode RegisterName(const char* name);
    ErrorCode RegisterNameKeepingOrder(const char* name);
    void SetVersion(std::uint16_t version) { version_ = version; }
    // Raises the alignment to the super class's when that is larger.
    void SetSuper(EntityInfo* super);
    void SetAlignment(std::uint8_t alignment) { align_ = alignment; }
    void SetCategory(const char* category);
    const ConstString& GetCategory() const { return category_; }
    void SetBlock() { block_ = 1; }
    void DeclareScriptClass(ScriptRegistrar registrar);
    // Sets the script-class mark and hands the class to the installed class-script binder (which loads
    // a class script with the registrar when one exists).
    void BindScriptClass(ScriptRegistrar registrar);
    // Records the function unless one is recorded already.
    void SetCreateFunction(CreateFunction function);
    // Takes ownership; the previous factory is deleted.
    void SetLoadCreateFunc(EntityLoadCreateFunc* function);
    void SetAllocate(AllocateFunction allocate) { allocate_ = allocate; }

    EntityInfo& AddProperty(std::uint32_t type, const char* name, std::uint32_t offset);
    EntityInfo& AddStaticArrayProperty(std::uint32_t type, const char* name, std::uint32_t offset,
                                       std::uint32_t n);
    EntityInfo& AddDynamicArrayProperty(std::uint32_t type, const char* name, std::uint32_t offset);
    EntityInfo& AddStringMapProperty(std::uint32_t type, const char* name, std::uint32_t offset);
    EntityInfo& AddListProperty(std::uint32_t type, const char* name, std::uint32_t offset);
    EntityInfo& AddUInt8StringMapProperty(const char* name, std::uint32_t offset);
    EntityInfo& AddEntityPtrProperty(const char* name, std::uint32_t offset, EntityInfo* target);
    EntityInfo& AddEntityPtrArrayProperty(const char* name, std::uint32_t offset, EntityInfo* target);
    EntityInfo& AddEntityPtrStringMapProperty(const char* name, std::uint32_t offset, EntityInfo* target);
    EntityInfo& AddEntityPtrListProperty(const char* name, std::uint32_t offset, EntityInfo* target);
    EntityInfo& AddFilePtrProperty(const char* name, std::uint32_t offset);
    EntityInfo& AddFilePtrStringMapProperty(const char* name, std::uint32_t offset);
    // The enumeration is found, or reserved, by name.
    EntityInfo& AddEnumProperty(std::uint32_t type, const char* name, std::uint32_t offset,
                                const char* enumName);
    // Takes ownership of a prebuilt descriptor, marked handler-only with offset 0.
    EntityInfo& AddHandlerOnlyProperty(PropertyInfo* descriptor);

    // Attaches an accessor to the property of that name in this class or a super class; nothing
    // happens when there is none.
    void AddPropertyAccessor(const char* name, const char* scriptName, const char* access,
                             PropertyEventHandler* handler);

    // Copies the properties of a struct class in under "<prefix>_<name>" at offset + their offsets.
    void AddStructProperties(const EntityInfo& structClass, const char* prefix, std::uint32_t offset);
    // Copies the struct members' accessors onto the embedded properties, limited by the modes.
    void AddStructAccessors(const EntityInfo& structClass, const char* prefix, const char* scriptPrefix,
                            std::uint32_t offset, std::int32_t readMode, std::int32_t writeMode);
    void AddStructAccessorsWithAccess(const EntityInfo& structClass, const char* prefix,
                                      const char* scriptPrefix, std::uint32_t offset, const char* access);

    // ---- Queries ----
    // The property of that name hash in this class or the nearest super class that declares it.
    PropertyInfo* FindProperty(std::uint64_t nameHash) const;
    PropertyInfo* FindProperty(const char* name) const;
    PropertyInfo* FindScriptProperty(std::uint64_t scriptNameHash) const;
    PropertyInfo* FindScriptProperty(const char* scriptName) const;
    bool IsKindOf(const EntityInfo& other) const;
    bool IsKindOf(const EntityInfo* other) const { return other != nullptr && IsKindOf(*other); }
    // The nearest super class (this one excluded) with a script class of its own, or null.
    EntityInfo* FindScriptClassOwner() const;

    const ConstString& GetName() const { return name_; }
    String GetNameString() const;
    std::uint32_t GetSize() const { return size_; }
    std::uint16_t GetAlignment() const { return align_; }
    std::uint16_t GetVersion() const { return version_; }
    std::uint32_t GetMemoryCategory() const { return memoryCategory_; }
    EntityInfo* GetSuper() const { return super_; }
    const NameTable<PropertyInfo*>& GetStaticProperties() const { return staticProperties_; }
    const NameTable<PropertyInfo*>& GetScriptProperties() const { return scriptProperties_; }
    const NameTable<PropertyInfo*>& GetClassProperties() const { return classProperties_; }
    NameTable<EntityFunctionRecord>& GetFunctions() { return functions_; }
    EntityLoadCreateFunc* GetLoadCreateFunc() const { return loadCreateFunc_; }
    ScriptRegistrar GetScriptRegistrar() const { return scriptRegistrar_; }
    CreateFunction GetCreateFunction() const { return hasCreateFunction_ != 0 ? createFunction_ : nullptr; }
    AllocateFunction GetAllocate() const { return allocate_; }
    const EntityPtr& GetScriptClass() const { return scriptClass_; }
    void SetScriptClass(Entity* scriptClass) { scriptClass_.Reset(scriptClass); }
    bool HasScriptClass() const { return hasScriptClass_ != 0; }
    bool IsRegistered() const { return registered_ != 0; }
    bool KeepsDeclarationOrder() const { return keepsDeclarationOrder_ != 0; }
    bool IsBlock() const { return block_ != 0; }
    const char* GetDeclaredName() const { return declaredName_; }

    // ---- Class-level properties ----
    // One value per class, kept in storage the declaration supplies and laid out as the container kind
    // says (elements of a StaticArray, an Array, a StringMap or a List). The storage of a class
    // property is at the base bound under its name plus the descriptor's offset; reads and writes need
    // the accessor's readable and writable flags, and a property without an accessor is neither read
    // nor written. Nothing here takes a lock: scripts write on the game thread.
    //
    // Declares a class-level property at offset 0 of `storage`, with an accessor when `access` is
    // given.
    EntityInfo& AddClassProperty(std::uint32_t type, const char* name, void* storage, std::uint32_t arraySize,
                                 std::uint32_t container, EntityInfo* target, const char* scriptName,
                                 const char* access);
    // Binds the storage base of this class's class property of that name; may come before the
    // property is declared (from a static initialiser) and replaces an earlier binding.
    void SetClassPropertyStorage(const char* name, void* base);
    // The storage of a class property of this class or a super class; null when it is not one or
    // has no storage bound.
    void* GetClassPropertyStorage(const PropertyInfo& property) const;

    // The class property of that name hash in this class, else in each super class in turn.
    PropertyInfo* FindClassProperty(std::uint64_t nameHash) const;
    PropertyInfo* FindClassProperty(const char* name) const;
    Value GetClassPropertyValue(const PropertyInfo& property) const;
    // Element `index` of a StaticArray (index below the array size) or an Array (below its count)
    // when the accessor is readable; the default value of the type otherwise, and the empty value
    // for "PropertyInfo" properties.
    Value GetClassPropertyElement(const PropertyInfo& property, std::uint32_t index) const;
    // The value of a StringMap under the key when the accessor is readable and the key is present;
    // the default value of the type otherwise.
    Value GetClassPropertyMapElement(const PropertyInfo& property, const String& key) const;
    // The array size, the count of an Array or List, or the entry count of a StringMap, whose keys
    // then replace the contents of `keys` (when given) in insertion order. 0 for "PropertyInfo".
    std::uint32_t GetClassPropertyElementCount(const PropertyInfo& property,
                                               Array<String>* keys = nullptr) const;
    void SetClassPropertyValue(const PropertyInfo& property, const Value& value) const;
    // Converts the value to the element type and writes element `index` of a StaticArray or Array in
    // range when the accessor is writable. An entity of a class other than the property's required
    // class (or one derived from it) is not written; neither are StringMaps, Lists and "PropertyInfo".
    void SetClassPropertyElement(const PropertyInfo& property, std::uint32_t index, const Value& value) const;
    // Appends one "value" element per element of a class property (with a "key" attribute for a
    // StringMap), read as the element reads above read them; List elements in list order. The
    // number of elements written; 0 for an instance property.
    static std::uint32_t WriteClassPropertyValues(const PropertyInfo& property, XmlWriter element,
                                                  const EntityInfo& info);

    // Set flag bit 1 (pointer) or bit 3 of the instance property this class itself declares under
    // that name; a name the class does not declare changes nothing.
    void MarkPointerProperty(const char* name);
    void MarkPropertyBit3(const char* name);

    // ---- Declarative registration ----
    // Registers the class (super classes first) and turns its declarations into descriptors and
    // enumerations. 0, or -1 when the name is taken.
    std::int32_t RegisterDeclared();
    // The declaration record, made on first use.
    EntityClassDeclarations& GetDeclarations();
    EntityClassDeclarations* PeekDeclarations() const { return declarations_; }

    // ---- Teardown ----
    // Releases the script class, the functions, every owned descriptor, the factory and the
    // declaration record; the class leaves the registry's view (unregistered, empty name).
    void Clear();

    // ---- Registry ----
    static EntityInfo* FindClass(const String& name);
    static EntityInfo* FindClass(std::uint64_t nameHash);
    static EntityInfo* FindClass(const char* name);
    static std::uint16_t GetClassVersion(const String& name);
    // Every registered class, in registration order.
    static const NameTable<EntityInfo*>& GetRegistry();
    // Clears every registered class, then empties the registry.
    static void ClearRegistry();
    // Raised by every registration; the data-version updater reads it and the version export clears it.
    static bool IsClassSetChanged();
    static void ResetClassSetChanged();
    static void SetScriptClassBinder(ScriptClassBinder binder);

private:
    ErrorCode Register(const ConstString& name);
    EntityInfo& AddDeclared(std::uint32_t type, const char* name, std::uint32_t offset,
                            std::uint32_t arraySize, std::uint32_t container, EntityInfo* target,
                            const EnumInfo* enumInfo);
    // Appends to staticProperties; a name already there keeps its first descriptor and the new one
    // is deleted (false).
    bool AddToStatic(PropertyInfo* descriptor);
    void AddAccessor(PropertyInfo* descriptor, const ConstString& scriptName, std::int32_t readMode,
                     std::int32_t writeMode, PropertyEventHandler* handler);
    void ReleaseTables();

    ConstString name_;
    std::uint32_t size_ = 0;
    std::uint16_t align_ = kDefaultAlignment;
    std::uint16_t version_ = 0;
    std::uint32_t memoryCategory_ = 0;
    EntityInfo* super_ = nullptr;
    NameTable<PropertyInfo*> staticProperties_;
    NameTable<PropertyInfo*> scriptProperties_;
    NameTable<PropertyInfo*> classProperties_;
    NameTable<void*> classStorage_; // storage bases of class properties, by property name
    EntityLoadCreateFunc* loadCreateFunc_ = nullptr;
    ScriptRegistrar scriptRegistrar_ = nullptr;
    ScriptInitializer scriptInitializer_ = nullptr;
    ConstString category_;
    std::uint32_t hasCreateFunction_ = 0;
    CreateFunction createFunction_ = nullptr;
    AllocateFunction allocate_ = nullptr;
    NameTable<EntityFunctionRecord> functions_;
    EntityPtr scriptClass_;
    EntityClassDeclarations* declarations_ = nullptr;
    const char* declaredName_ = nullptr;
    std::uint8_t hasScriptClass_ = 0;
    std::uint8_t registered_ = 0;
    std::uint8_t keepsDeclarationOrder_ = 0;
    std::uint8_t block_ = 0;
};
} // namespace zeb
