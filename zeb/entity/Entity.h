#pragma once
// The entity model's core types: zeb::Entity, the base of every engine object with reflected
// properties, its counted pointer zeb::EntityPtr, its weak handle zeb::EntityHandle with the handler
// registry that gives handles a text form, zeb::EntityLink, and the file entity with its pointer.
//
// Reference counting: an entity starts with count 0; EntityPtr adds one per holder. The release that
// finds the previous count at 1 or below and can turn 0 into -1 calls DeleteThis, so a holder that
// took a reference meanwhile keeps the entity alive. While the count is -1 the entity is being
// deleted and handles refuse to resolve to it.
#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/File.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct lua_State;

namespace zeb
{
class Lua;
class DynamicPropertyTable;
struct PropertyChangeEvent;
struct PropertyListenerTable;
class Entity;
class PropertyInfo;
class Value;
class EntityHandle;
class EntityLink;
class EntityPtr;
class EntityLoadContext;
class File;
class KernelString;
struct EntityInfo; // zeb/entity/EntityInfo.h

namespace impl
{
// The shared object behind handles. Every handler has a process-unique id and is listed in the
// handler registry, when one exists, while it lives.
class Handler : public SharedObject
{
public:
    Handler();
    ~Handler() override;

    std::uint64_t GetId() const { return m_id; }
    // "0x", the id and a second 16-digit number kept at 0: 32 lowercase hexadecimal digits.
    void GetText(String& text) const;

private:
    std::uint64_t m_id;
};

template <class T> class HandlerT;

// The handler of an entity: the target while it lives, and a state word with the number of readers
// resolving the handle in its low bits and bit 31 set once the handler has no target.
template <> class HandlerT<Entity> final : public Handler
{
public:
    static constexpr std::int32_t kDead = static_cast<std::int32_t>(0x80000000u);

    explicit HandlerT(Entity* target);

    // A non-null entity becomes the target (and the handler alive); null waits until no reader is
    // inside, then clears the target for good.
    void SetTarget(Entity* entity);
    // The target with one added reference, or null when there is none or it is being destroyed.
    Entity* Lock();
    Entity* GetTarget() const { return m_target.load(std::memory_order_acquire); }
    bool IsDead() const { return m_state.load(std::memory_order_acquire) < 0; }

private:
    std::atomic<Entity*> m_target;
    std::atomic<std::int32_t> m_state;
};

// The registry key of a handler: id, then address.
struct HandlerKey
{
    std::uint64_t id = 0;
    std::uint64_t address = 0;

    bool operator<(const HandlerKey& other) const
    {
        return id != other.id ? id < other.id : address < other.address;
    }
    bool operator==(const HandlerKey& other) const { return id == other.id && address == other.address; }
};

// Texts shorter than 34 characters or not starting with "0x" give (0, 0); otherwise characters 2 to
// 17 are the id and 18 to 33 the address (its low 32 bits kept), most significant digit first, any
// character that is not a hexadecimal digit counting as 0.
HandlerKey ParseHandlerKey(const char* text);
// The handle of the listed handler the text names; the null handle when there is no registry, the
// text does not parse or names no live handler.
EntityHandle FindHandler(const char* text);
// The null handle's text: "0x" and 32 zeros.
void GetNullHandlerText(String& text);
} // namespace impl

// The registry of handlers. Every operation of the engine's registry takes its spin lock.
class HandlerManagerInterface
{
public:
    virtual impl::Handler* Find(const impl::HandlerKey& key) = 0;
    virtual void Add(impl::Handler* handler) = 0;
    virtual bool Remove(impl::Handler* handler) = 0;
    virtual void Release() { delete this; }
    virtual ~HandlerManagerInterface() = default;
};

namespace impl
{
// Makes a new engine registry current and releases the previous one. Handlers made before stay
// unlisted.
void CreateHandlerManager();
// Releases the current registry and makes `manager` (or none) current.
void SetHandlerManager(HandlerManagerInterface* manager);
HandlerManagerInterface* GetHandlerManager();
} // namespace impl

// A counted pointer to an entity.
class EntityPtr
{
public:
    EntityPtr() = default;
    EntityPtr(Entity* entity) { Reset(entity); }
    EntityPtr(const EntityPtr& other) { Reset(other.Get()); }
    ~EntityPtr() { Reset(nullptr); }
    EntityPtr& operator=(const EntityPtr& other)
    {
        Reset(other.Get());
        return *this;
    }

    // Takes a reference on the new entity, exchanges it in and drops the one on the old entity.
    void Reset(Entity* entity);
    Entity* Get() const { return m_entity.load(std::memory_order_acquire); }
    Entity* operator->() const { return Get(); }
    Entity& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const EntityPtr& other) const { return Get() == other.Get(); }

    // Takes over a reference the caller already counted.
    void Adopt(Entity* entity);

private:
    std::atomic<Entity*> m_entity{nullptr};
};

// A weak reference to an entity through its shared handler.
class EntityHandle
{
public:
    using Resolver = EntityHandle (*)(const KernelString& text);

    EntityHandle() = default;
    explicit EntityHandle(impl::HandlerT<Entity>* handler) : m_handler(handler) {}

    // A handle with a new handler for the entity; dead from the start for null.
    static EntityHandle Create(Entity* entity);
    static const EntityHandle& GetNull();
    // The handle a text names: through the installed resolver when there is one, else through the
    // handler registry. The null handle when nothing is named.
    static EntityHandle Lookup(const KernelString& text);
    static void SetResolver(Resolver resolver);

    bool IsNull() const { return m_handler.Get() == nullptr; }
    impl::HandlerT<Entity>* GetHandler() const { return m_handler.Get(); }
    // The entity as a strong pointer; null for the null handle or when the entity is gone.
    EntityPtr Lock() const;
    EntityPtr ToEntity() const { return Lock(); }
    // The handler's text, or the null handle's text.
    String ToText() const;

    bool operator==(const EntityHandle& other) const { return GetHandler() == other.GetHandler(); }
    bool operator!=(const EntityHandle& other) const { return GetHandler() != other.GetHandler(); }

private:
    SharedPtr<impl::HandlerT<Entity>> m_handler;
};

// Walks one entity's dynamic properties in the order they were added. Two iterators are equal when
// they walk the same table and stand at the same entry; the end stands at -1.
class DynamicPropertyIterator
{
public:
    DynamicPropertyIterator(const DynamicPropertyTable* table, std::int32_t index) : m_table(table), m_index(index)
    {
    }
    // The descriptor of the current entry.
    PropertyInfo* operator*() const;
    DynamicPropertyIterator& operator++();
    bool operator==(const DynamicPropertyIterator& other) const
    {
        return m_table == other.m_table && m_index == other.m_index;
    }
    bool operator!=(const DynamicPropertyIterator& other) const { return !(*this == other); }
    std::int32_t GetIndex() const { return m_index; }

private:
    const DynamicPropertyTable* m_table;
    std::int32_t m_index;
};

// Instances are allocated with 16-byte alignment through the entity allocator (EntityMemory.h) and
// freed through it by the deleting destructor.
class Entity : public BlockHeapAllocatable<16>
{
public:
    // A new handle for this entity.
    Entity();
    // Built by a loader in memory it zero-filled: adopts the handler the load context reserved for this
    // memory, or has no handle when it reserved none. Without a context the entity gets a handle of its
    // own.
    explicit Entity(EntityLoadContext* context);
    // Adopts the handle kept in a creator's slot unless the slot is empty or its handle already has
    // an entity (then a new handle), and writes the entity's handle back into the slot.
    explicit Entity(EntityHandle& handleSlot);
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    // Detaches the handle: waits until no reader is resolving it, then clears its target for good.
    virtual ~Entity();

    static EntityInfo& ClassInfo();
    virtual const EntityInfo* GetClassInfo() const { return &ClassInfo(); }
    // Called by the last release of an entity pointer; the base deletes the entity.
    virtual void DeleteThis() { delete this; }
    // Hooks of a listener: before and after a watched property changes; nothing in the base.
    virtual void OnPropertyChanging(const PropertyChangeEvent& /*event*/) {}
    virtual void OnPropertyChanged(const PropertyChangeEvent& /*event*/) {}
    // Readiness of the entity's data; false in the base.
    virtual bool IsReady() const { return false; }

    // ---- Change listeners ----
    // Registers the listener for a property the class declares (or "*" for all): 0x84e89008 for an
    // unknown property, 0x84e89036 when the listener is registered already.
    ErrorCode AddPropertyListener(const String& propertyName, const Entity& listener);
    // 0x84e89037 when there is no such registration.
    ErrorCode RemovePropertyListener(const String& propertyName, const Entity& listener);
    ErrorCode AddAllPropertiesListener(const Entity& listener);
    ErrorCode RemoveAllPropertiesListener(const Entity& listener);
    // Tells the live listeners: first those of "*" (from a snapshot), then those of the property's
    // name that are not also "*" listeners, each in registration order.
    void NotifyPropertyChanging(const PropertyChangeEvent& event) const;
    void NotifyPropertyChanged(const PropertyChangeEvent& event) const;

    // Whether the class is `info` or derives from it.
    bool IsKindOf(const EntityInfo& info) const;
    // The name of the entity's class.
    String GetClassNameString() const;
    const EntityHandle& GetHandle() const { return m_handle; }
    std::int32_t GetRefCount() const { return m_refCount; }

    // ---- Property lookups and element reads ----
    // The property of that name hash declared by the class or a super class, else the entity's own
    // dynamic property of that name; null when none.
    PropertyInfo* FindProperty(std::uint64_t nameHash) const;
    // The property scripts reach under that name hash: the dynamic property of that name, else the
    // class's script property when it has an accessor; null when none.
    PropertyInfo* FindScriptProperty(std::uint64_t scriptNameHash) const;
    // Whether the descriptor is the one the entity's class declares under its name.
    bool HasProperty(const PropertyInfo& property) const { return IsDeclaredProperty(property); }
    bool IsDeclaredProperty(const PropertyInfo& property) const;
    // With a dynamic table: whether the table holds this very descriptor; without: true only for null.
    bool IsOwnDynamicProperty(const PropertyInfo* property) const;
    PropertyInfo* FindDynamicProperty(std::uint64_t nameHash) const;
    DynamicPropertyTable* GetDynamicProperties() const { return m_dynamicProperties; }
    // The entity's dynamic properties in insertion order (begin equals end without a table).
    DynamicPropertyIterator BeginDynamicProperties() const;
    DynamicPropertyIterator EndDynamicProperties() const;
    // Whether the property is a StringMap the entity has (declared or one of its own dynamic
    // properties) and its map holds the key.
    bool HasPropertyMapKey(const PropertyInfo& property, const String& key) const;

    // Adds a property to this entity alone. 0x84e89003 when a dynamic property of that name exists,
    // the class declares one, or the class has a script property of that name with an accessor.
    ErrorCode AddDynamicProperty(std::uint32_t type, const String& name, std::uint32_t arraySize,
                                 std::uint32_t container);

    // The element read with the accessor taking part: own dynamic properties directly; declared
    // properties through the read check (handler-only ones give int32 0 when it does not answer).
    Value GetPropertyValue(const PropertyInfo& property, std::uint32_t index);
    // The stored element without accessor participation: an element of a StaticArray or DynamicArray
    // property the entity has; the default value of the type for anything else (other containers,
    // indexes out of range, properties of other entities, "PropertyInfo").
    Value ReadPropertyElement(const PropertyInfo& property, std::uint32_t index) const;
    // The element at a position of a List property, counted from the head; the default value of the
    // type when the list is shorter or the property is not a List of this entity.
    Value GetListElementValue(const PropertyInfo& property, std::uint32_t position) const;
    // The first 32-bit word of the property's storage (a DynamicArray's element count); 0 for
    // "PropertyInfo" properties and properties the entity does not have.
    std::uint32_t GetStoredCount(const PropertyInfo& property) const;
    // The element count: the handler's size for a declared property whose accessor answers, else the
    // array size of a StaticArray or the stored count of the other containers; 0 for properties the
    // entity does not have.
    std::uint32_t GetPropertyElementCount(const PropertyInfo& property);

    // ---- Accessor checks (false for a property without accessor) ----
    // True when `value` is the result: the handler answered, or the accessor is not readable (the
    // default value of the type).
    bool ReadElementCheck(const PropertyInfo& property, std::uint32_t index, Value& value);
    bool ReadKeyCheck(const PropertyInfo& property, const String& key, Value& value);
    // True when the storage must not be touched: the write is refused (not writable) or the handler
    // did it. The force flag does not change the answer.
    bool WriteElementCheck(const PropertyInfo& property, std::uint32_t index, const Value& value, bool force);
    bool WriteKeyCheck(const PropertyInfo& property, const String& key, const Value& value, bool force);
    // Asked before appending to a DynamicArray property with an accessor: true when the caller must
    // not append (refused, or done by the handler).
    bool AppendCheck(const PropertyInfo& property, const Value& value);

    // ---- Script interface of the class table "Entity" (argument 1 is the entity itself) ----
    // "AddProperty" (type name, property name[, array size = 1]): adds a StaticArray dynamic property;
    // no result on success, the number -1 on any failure. Never raises a script error.
    int AddPropertyScript(Lua& lua);
    // "GetClassName": the class name as a string.
    int GetClassNameScript(Lua& lua);
    // "IsKindOf" (class table or class name) and "IsMemberOf" (class table): booleans.
    int IsKindOfScript(Lua& lua);
    int IsMemberOfScript(Lua& lua);
    // "DebugGetEntityCount": always 0.
    static int DebugGetEntityCount(Lua& lua);
    // The class's script registrar, and its initialiser that runs it once on the engine's state.
    static void RegisterScriptFunctions(Lua& lua);
    static int BindScriptClass(lua_State* state);
    static void BindScriptClassInState();

    // Describes the entity line by line on the debug trace: address, class, the script methods of its
    // class chain, and every property with its access flags and element values.
    void DumpInfo();

    // Taking and dropping references (the protocol of EntityPtr).
    static void AddReference(Entity* entity);
    static void DropReference(Entity* entity);
    // Adds a reference unless the entity is being deleted (count -1); false then.
    static bool TryAddReference(Entity* entity);
    // Drops a reference the caller took without ever deleting (a constructor that holds its entity
    // while it hands references out).
    static void DropReferenceKeepingEntity(Entity* entity);

private:
    // The storage base of a property of this entity: its dynamic block or the entity; null when the
    // entity has neither.
    const char* StorageBaseOf(const PropertyInfo& property) const;

    EntityHandle m_handle;
    void Notify(const PropertyChangeEvent& event, bool changed) const;

    DynamicPropertyTable* m_dynamicProperties = nullptr; // owned; made with the first dynamic property
    PropertyListenerTable* m_listeners = nullptr;        // owned; made with the first registration
    volatile std::int32_t m_refCount = 0;                // -1 while being deleted
};

// A reference to an entity by handle, with where the entity lives so that it can be found when the
// handle is empty.
class EntityLink
{
public:
    // The package lookup: finds the entity of a link in its owner's package; null when none.
    using Resolver = EntityPtr (*)(const EntityLink& link);
    // The data-identifier lookup: the entity of an identifier path and a name ("$" read as "|").
    using IdentifierResolver = EntityPtr (*)(const Path& identifierPath, const String& name);

    EntityLink() = default;
    explicit EntityLink(const Entity* entity);
    EntityLink(const Entity* entity, const Path& packagePath, const Path& archivePath,
               const String& nameInArchive);
    EntityLink(void* owner, const Entity* entity, const Path& packagePath, const Path& archivePath,
               const String& nameInArchive);
    static EntityLink FromEntity(const Entity* entity) { return EntityLink(entity); }

    static void SetResolver(Resolver resolver);
    static void SetIdentifierResolver(IdentifierResolver resolver);
    // The package path that marks a link to a data identifier: "DATA_IDENTIFIER".
    static const String& GetDataIdentifierMarker();

    void SetEntity(const Entity* entity);
    // The linked entity (a new reference). An empty handle is first filled through the identifier or
    // package lookup, under the link lock; a stale handle of a link with an owner asks the package
    // again. Null when nothing is found; the link keeps the handle it had.
    EntityPtr Resolve();
    EntityPtr ToEntity() { return Resolve(); }

    EntityHandle handle;
    void* context = nullptr; // the owner: package context the link was read in, not owned
    Path packagePath;
    Path archivePath;
    String nameInArchive;
};

// The abstract entity of one file of engine data (concrete file classes derive it). A file is
// created once per path and shared by every holder while it lives; the file table holds only its
// handle, so a file nobody holds is destroyed and leaves the table.
class File : public Entity
{
public:
    enum State : std::int32_t
    {
        kNotLoaded = 0,
        kLoading = 1,
        kLoaded = 2,
        kFailed = 4,
    };

    // Without an owner package the file enters the file table; with one, the package registers it.
    explicit File(const FileCreationContext& context);
    ~File() override;

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    // Reloads synchronously; a result code.
    virtual ErrorCode Reload() = 0;
    // Advances an asynchronous load by one step; true while the file is still loading.
    virtual bool UpdateLoading() = 0;
    virtual void FileHook() {}

    const Path& GetPath() const { return m_path; }
    BlockPackageBase* GetOwnerPackage() const { return m_ownerPackage; }
    std::int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    ErrorCode GetError() const { return m_error; }

    // State 2 unless the file failed.
    void SetLoaded();
    // State 1 (unless failed); a file without package joins the loading queue.
    void BeginLoading();
    // For file classes: state 4 with the load's result code, or back to 0 before a reload.
    void SetFailed(ErrorCode error);
    void SetNotLoaded();
    // Waits for a loading file, advancing its load; 0x84e89060 for a file never asked to load, the
    // stored error for a failed one.
    ErrorCode WaitLoaded();

    void NotifyLoaded();
    void NotifyUnloaded();
    // A key is present at most once; the file does not own its callbacks.
    void AddCallback(std::uint32_t key, FileCallback* callback);
    void RemoveCallback(std::uint32_t key, FileCallback* callback);
    // The same with the callback registered under the key.
    void RemoveCallback(std::uint32_t key);
    FileCallback* FindCallback(std::uint32_t key) const;
    std::size_t GetCallbackCount() const;

    // ---- Registry ----
    // 0, or 0x84e8902e when the extension has a creator already (the first stays).
    static ErrorCode RegisterCreator(const String& extension, FileCreator creator);
    static ErrorCode RegisterCreator(const char* extension, FileCreator creator);
    // 0 the first time, 0x84e89030 afterwards (the first stays).
    static ErrorCode SetDefaultCreator(FileCreator creator);
    // Forgets every creator (core module end).
    static void ClearCreators();
    static FilePtr<File> FindByHash(std::uint64_t pathHash);
    static FilePtr<File> Find(const Path& path);
    // The live file of the path, or a new one from the creator of its extension (the default
    // creator without one); empty when no creator applies or the creator fails.
    static FilePtr<File> GetOrCreate(const Path& path);
    static FilePtr<File> CreateWithContext(const FileCreationContext& context);
    static FilePtr<File> GetOrCreateInContext(const Path& path);
    // For loads: without a package, the file of the path after waiting for it to load.
    static FilePtr<File> Load(const Path& path, EntityLoadContext* context);
    static bool Exists(const Path& path);
    // The once-a-frame poll of files with an asynchronous load in progress.
    static void UpdateLoadingFiles();
    static ErrorCode ReloadRequest(const Path& path);
    static void ReloadRequestAll();
    // Every live file of the table, in path-hash order.
    static void ForEachLiveFile(void (*visit)(File& file, void* user), void* user);

    // ---- Script interface of the class "File" ----
    static void RegisterScriptFunctions(Lua& lua);
    int GetBlockPackagePathScript(Lua& lua);
    static int ReloadRequestScript(Lua& lua);
    static int ReloadRequestAllScript(Lua& lua);
    static int GetFileListTableScript(Lua& lua);
    static int GetReferenceCountScript(Lua& lua);

private:
    void EnterFileTable();
    void LeaveFileTable();
    void QueueLoading();
    void LeaveLoadingQueue();

    Path m_path;
    BlockPackageBase* m_ownerPackage;
    std::atomic<std::int32_t> m_state{kNotLoaded};
    ErrorCode m_error = kSuccess;
    std::atomic<std::uint32_t> m_loadLock{0};
    std::map<std::uint32_t, FileCallback*> m_callbacks;
};

namespace impl
{
// A process-unique key for a file pointer's listener registration (keys never depend on where a
// pointer lives: containers move their elements as plain bytes).
std::uint32_t NextFileCallbackKey();
} // namespace impl

// A counted reference to a file entity with the file's path. Every pointer to a file registers on it
// under a key of its own, with a listener or none; copies refer to the same file without the listener.
template <class T> class FilePtr
{
public:
    // The file of a path (a new reference), or empty: how paths read from data become files.
    using Resolver = FilePtr (*)(const Path& path);

    FilePtr() = default;
    explicit FilePtr(T* file, FileCallback* listener = nullptr) { Set(file, listener); }
    FilePtr(const FilePtr& other) { Set(other.GetFile(), nullptr); }
    ~FilePtr() { Set(nullptr, nullptr); }
    FilePtr& operator=(const FilePtr& other)
    {
        if (this != &other && other.GetFile() != GetFile())
        {
            Set(other.GetFile(), nullptr);
        }
        return *this;
    }

    static FilePtr ForPath(const Path& path)
    {
        const Resolver resolver = ResolverSlot().load(std::memory_order_acquire);
        return resolver != nullptr ? resolver(path) : FilePtr();
    }
    static void SetResolver(Resolver resolver) { ResolverSlot().store(resolver, std::memory_order_release); }

    // Refers to the file (a reference and a registration); the previous file is left.
    void Set(T* file, FileCallback* listener)
    {
        if (T* old = GetFile())
        {
            old->RemoveCallback(m_key);
            m_key = 0;
        }
        EntityPtr keep(file);
        m_file = keep;
        if (file != nullptr)
        {
            m_path = file->GetPath();
            m_key = impl::NextFileCallbackKey();
            file->AddCallback(m_key, listener);
        }
        else
        {
            m_path = Path();
        }
    }

    void Set(T* file) { Set(file, nullptr); }

    T* GetFile() const { return static_cast<T*>(m_file.Get()); }
    T* operator->() const { return GetFile(); }
    const EntityPtr& GetEntity() const { return m_file; }
    const Path& GetPath() const { return m_path; }
    FileCallback* GetListener() const { return GetFile() != nullptr ? GetFile()->FindCallback(m_key) : nullptr; }
    bool IsNull() const { return GetFile() == nullptr; }
    explicit operator bool() const { return GetFile() != nullptr; }

private:
    static std::atomic<Resolver>& ResolverSlot()
    {
        static std::atomic<Resolver> slot{nullptr};
        return slot;
    }

    EntityPtr m_file;
    Path m_path;
    std::uint32_t m_key = 0; // this pointer's registration on the file
};

static_assert(sizeof(EntityPtr) == 8 && sizeof(EntityHandle) == 8);
static_assert(sizeof(EntityLink) == 64 && sizeof(FilePtr<File>) == 32);
} // namespace zeb
