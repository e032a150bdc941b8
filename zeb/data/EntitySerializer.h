#pragma once
// zeb::EntitySerializer: the entities reachable from a root entity, saved to one entity file and
// read back. Saving collects the entities depth first (every entity before those it owns, each once)
// and hands the list to a formatter; reading allocates every entity of the file first, fills its
// memory with the stored values, and only then constructs it with its class's load-create function,
// which maps stored addresses, handles and string ids to live objects through the load context.
//
// The read phases shared by the formats live here: the creation table (one row per entity read, in
// file order) and the read context (load context, kept files and the post-load callbacks).
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/File.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/Path.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zeb
{
class PropertyInfo;
struct EntityInfo;
class EntitySerializer;
class EntitySerializationFormatter;

enum EntitySerializerError : std::uint32_t
{
    kSerializerNoFormatter = 0x84E89005,
    kSerializerCannotOpenOutput = 0x84E89006,
    kSerializerXmlStructure = 0x84E89046,
    kSerializerXmlFormatVersion = 0x84E89047,
    kSerializerXmlMissingProperty = 0x84E89048,
    kSerializerBusy = 0x84E8904B,
    kSerializerStepAgain = 0x84E89050,
    kSerializerStepFinished = 0x84E89051,
    kSerializerStepFailed = 0x84E89052,
    kSerializerBinaryHeader = 0x84E89053,
    kSerializerNoMoreRecords = 0x84E89054,
    kSerializerClassMismatch = 0x84E89055,
    kSerializerInstanceSize = 0x84E89056,
    kSerializerDynamicProperty = 0x84E89057,
    kSerializerReferenceCycle = 0x84E89059,
    kSerializerWriteRecord = 0x84E8905F,
    kSerializerOutOfMemory = 0x84E8906A,
};

// Told of every entity and every declared property the collection meets; the default does nothing.
class EntitySerializerFilter
{
public:
    virtual ~EntitySerializerFilter() = default;
    virtual void OnEntity(Entity& entity);
    virtual void OnProperty(Entity& entity, const PropertyInfo& property);

    static EntitySerializerFilter& GetDefault();
};

// Gives the handle of an entity being read, before the entity is constructed.
class EntitySerializationHandlerFeeder
{
public:
    virtual ~EntitySerializationHandlerFeeder() = default;
    virtual EntityHandle CreateHandle(void* memory, std::uint64_t fileAddress, std::uint32_t flag,
                                      StringMap<EntityPtr>* entityMap) = 0;
};

// A new handler per entity. It starts without a target: the entity's load constructor binds it, so
// nothing can reach memory that holds no entity yet.
class DefaultEntitySerializationHandlerFeeder final : public EntitySerializationHandlerFeeder
{
public:
    EntityHandle CreateHandle(void* memory, std::uint64_t fileAddress, std::uint32_t flag,
                              StringMap<EntityPtr>* entityMap) override;
};

class EntityReadContext;

// One row per entity read, in file order.
class EntityCreationTable
{
public:
    explicit EntityCreationTable(EntityReadContext& context) : m_context(context) {}
    EntityCreationTable(const EntityCreationTable&) = delete;
    EntityCreationTable& operator=(const EntityCreationTable&) = delete;

    // Allocates and zeroes the memory of an entity of the class with that name hash and reserves its
    // handle. 0, kSerializerXmlStructure (unknown or not loadable class) or kSerializerOutOfMemory;
    // rethrows BlockAllocationException after freeing every block of this read.
    ErrorCode AllocateEntity(std::uint64_t fileAddress, std::uint64_t classNameHash);
    // After a failed read (negative status): frees every block and empties the table.
    void Rollback();
    // Frees every block, whatever the status; rows stay.
    void FreeAllMemory();

    std::size_t GetCount() const { return m_memory.size(); }
    std::uint64_t GetAddress(std::size_t row) const { return m_addresses[row]; }
    const EntityInfo* GetClass(std::size_t row) const { return m_classes[row]; }
    void* GetMemory(std::size_t row) const { return m_memory[row]; }
    const EntityHandle& GetHandle(std::size_t row) const { return m_handles[row]; }
    // The memory is now a live entity: it is no longer the table's to free.
    void MarkConstructed(std::size_t row) { m_memory[row] = nullptr; }
    std::int32_t GetStatus() const { return m_status; }
    void SetStatus(std::int32_t status) { m_status = status; }

private:
    EntityReadContext& m_context;
    std::vector<std::uint64_t> m_addresses;
    std::vector<const EntityInfo*> m_classes;
    std::vector<void*> m_memory;
    std::vector<EntityHandle> m_handles;
    std::int32_t m_status = 0;
    DefaultEntitySerializationHandlerFeeder m_defaultFeeder;
};

// The state of one read.
class EntityReadContext
{
public:
    EntityReadContext(EntitySerializer& serializer, const Path& path);
    EntityReadContext(const EntityReadContext&) = delete;
    EntityReadContext& operator=(const EntityReadContext&) = delete;
    ~EntityReadContext();

    const Path& GetPath() const { return m_path; }
    EntitySerializer& GetSerializer() const { return m_serializer; }
    EntityLoadContext& GetLoadContext() { return m_loadContext; }
    EntityCreationTable& GetCreationTable() { return m_creationTable; }
    EntitySerializationHandlerFeeder& GetFeeder();

    // Appends the constructed entity to the serializer's list.
    void RegisterEntity(Entity& entity);
    void RunFinalizers();
    // Runs the post-load callbacks until none waits any more, sleeping the longest wait they ask.
    void FinishCallbacks();
    // One pass over the kept and the newly queued callbacks.
    void RunPendingCallbacks();
    bool HasPendingWork() const;
    // Keeps the file of that path for the duration of the read; once per path.
    void RequestFile(std::uint64_t pathId);
    std::size_t GetRequestedFileCount() const { return m_files.size(); }
    double GetLongestWait() const { return m_longestWait; }

    // ---- XML reads ----
    void SetXmlRoot(XmlElement root) { m_xmlRoot = root; }
    XmlElement GetXmlRoot() const { return m_xmlRoot; }
    // Phase 1: allocates every entity element's entity; kSerializerXmlMissingProperty when a class
    // property has no element (reading goes on). On a failure nothing allocated stays.
    ErrorCode ReadXmlEntities();
    // Phase 2: constructs every entity, reads its values and registers those read without failure.
    ErrorCode ConstructXmlEntities();
    // Reads the dynamic properties of a constructed row; registers the entity when they all read.
    ErrorCode ConstructXmlEntity(std::size_t row);
    // The four phases in turn: the first failing phase's code, else 0.
    ErrorCode ReadXml();

    // The binary formatter a step-wise read uses; owned.
    void SetBinaryFormatter(std::unique_ptr<EntitySerializationFormatter> formatter);
    EntitySerializationFormatter* GetBinaryFormatter() const { return m_binaryFormatter.get(); }

private:
    Path m_path;
    EntitySerializer& m_serializer;
    EntityLoadContext m_loadContext;
    std::map<std::uint64_t, FilePtr<File>> m_files;
    EntityCreationTable m_creationTable;
    std::vector<SharedPtr<EntityLoadCallback>> m_callbacks;
    double m_longestWait = 0.0;
    std::unique_ptr<EntitySerializationFormatter> m_binaryFormatter;
    XmlElement m_xmlRoot;
    std::vector<XmlElement> m_xmlElements; // in step with the creation table's rows
    // Every entity constructed by this read, held until it ends: those not registered die with it.
    std::vector<EntityPtr> m_constructed;
};

// The formats' common interface. Every operation gives an ErrorCode; negative is failure.
class EntitySerializationFormatter
{
public:
    // Without a read context the formatter makes and owns one.
    EntitySerializationFormatter(EntitySerializer& serializer, const Path& path,
                                 EntityReadContext* readContext = nullptr);
    EntitySerializationFormatter(const EntitySerializationFormatter&) = delete;
    EntitySerializationFormatter& operator=(const EntitySerializationFormatter&) = delete;
    virtual ~EntitySerializationFormatter();

    virtual ErrorCode CheckReferences(std::vector<Path>& stack);
    virtual ErrorCode Read() = 0;
    virtual ErrorCode Write() = 0;
    virtual ErrorCode ReadStep() = 0;
    // A reading formatter for the file's format (binary or XML version 2), or null.
    static EntitySerializationFormatter* Open(EntitySerializer& serializer, const Path& path);
    // The same over a ReadWholeFile buffer (16-byte aligned, a zero byte after the data), which the
    // formatter takes over; it is freed when no formatter is made.
    static EntitySerializationFormatter* OpenBytes(EntitySerializer& serializer, const Path& path,
                                                   std::uint8_t* bytes, std::size_t size);
    // A writing formatter; null for a format this build cannot write.
    static EntitySerializationFormatter* MakeWriter(EntitySerializer& serializer, const Path& path, bool binary);

    // The bytes to read; with ownership they are a ReadWholeFile buffer, freed with the formatter.
    virtual ErrorCode SetSource(const std::uint8_t* bytes, std::size_t size, bool takeOwnership);
    virtual ErrorCode CheckUpdate(bool force);

    EntitySerializer& GetSerializer() const { return m_serializer; }
    EntityReadContext& GetReadContext() const { return *m_readContext; }
    const Path& GetPath() const { return m_path; }
    const std::uint8_t* GetSource() const { return m_source; }
    std::size_t GetSourceSize() const { return m_sourceSize; }

private:
    EntitySerializer& m_serializer;
    EntityReadContext* m_readContext;
    Path m_path;
    const std::uint8_t* m_source = nullptr;
    std::size_t m_sourceSize = 0;
    std::uint8_t* m_ownedSource = nullptr;
    std::unique_ptr<EntityReadContext> m_ownedReadContext;
};

class EntitySerializer : public SharedObject
{
public:
    struct Parameters
    {
        std::uint32_t reserved = 0;
        // Bit 0: loaded entities go to the engine heap even when a block memory is current.
        std::uint32_t flags = 0;
        void* ownerPackage = nullptr;

        void Clear() { *this = Parameters(); }
    };
    static constexpr std::uint32_t kFlagHeapEntities = 0x1;

    enum State : std::uint32_t
    {
        kIdle = 0,
        kLoadingAsync = 2,
    };

    explicit EntitySerializer(const Parameters& parameters);
    ~EntitySerializer() override;
    static SharedPtr<EntitySerializer> Create(const Parameters& parameters);

    // Lists the root and every entity it reaches through entity pointers, depth first.
    ErrorCode CollectEntities(Entity& root, EntitySerializerFilter* filter = nullptr);
    // 0 when appended; -1 when listed already or its class cannot be load-created.
    std::int32_t AddEntity(Entity& entity);

    // Writes the listed entities to the file.
    ErrorCode Save(const Path& path, bool binary);
    // Reads the file's entities into the list (cleared first); kSerializerNoFormatter when the file
    // is unreadable or of no known format.
    ErrorCode Load(const Path& path);
    // Follows the file's data set references; kSerializerReferenceCycle when one leads back to a
    // path on the stack.
    ErrorCode CheckReferences(const Path& path, std::vector<Path>& stack);
    // Load from bytes already in memory (a ReadWholeFile buffer, taken over).
    ErrorCode LoadBytes(const Path& path, std::uint8_t* bytes, std::size_t size);

    bool IsIdle() const { return m_state == kIdle; }
    State GetState() const { return m_state; }
    const Path& GetFormatterPath() const;
    void SetFormatter(EntitySerializationFormatter* formatter);
    EntitySerializationFormatter* GetFormatter() const { return m_formatter.get(); }

    const std::vector<EntityPtr>& GetEntities() const { return m_entities; }
    // Forgets the listed entities (before a new read).
    void ClearEntities();
    const Path& GetPath() const { return m_path; }
    void SetPath(const Path& path) { m_path = path; }
    const Parameters& GetParameters() const { return m_parameters; }
    EntitySerializationHandlerFeeder* GetHandlerFeeder() const { return m_feeder; }
    void SetHandlerFeeder(EntitySerializationHandlerFeeder* feeder) { m_feeder = feeder; }
    StringMap<EntityPtr>& GetEntityMap() { return m_entityMap; }

private:
    Path m_path;
    std::map<const Entity*, std::uint32_t> m_index;
    std::vector<EntityPtr> m_entities;
    std::unique_ptr<EntitySerializationFormatter> m_formatter;
    EntitySerializationHandlerFeeder* m_feeder = nullptr;
    State m_state = kIdle;
    ErrorCode m_lastAsyncResult = kSuccess;
    StringMap<EntityPtr> m_entityMap;
    Parameters m_parameters;
};

// A whole file in a 16-byte aligned buffer one byte longer than the data, that byte 0.
struct WholeFile
{
    std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
// Empty (null data) when the file cannot be read.
WholeFile ReadWholeFile(const Path& path);
void FreeWholeFile(std::uint8_t* data);
// At least 4 bytes starting 0xF2 'b' 'o' 'x'.
bool IsBinaryEntityData(const void* bytes, std::size_t size);
} // namespace zeb
