#pragma once
// zeb::PropertyInfo: the descriptor of one reflected property. It knows where the property's storage
// sits in its owner (offset), what it holds (one of the 25 value types) and in which container kind,
// and it sizes, constructs, destroys, counts, writes and reads that storage for callers that know
// neither the owner's class nor the value type. The base answers "nothing"; the typed descriptors
// (zeb::PropertyInfoT<T>) give the real answers.
#include "zeb/kernel/xml/XmlDocument.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/string/ConstString.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>
#include <string>

namespace zeb
{
struct EntityInfo;
class Entity;
class EntityLoadContext;
class EntityLoadFileCollector;
class EnumInfo;
class Value;
struct PropertyAccessor;

class PropertyInfo
{
public:
    using Type = PropertyType;

    enum ContainerKind : std::uint32_t
    {
        kStaticArray = 0,
        kDynamicArray = 1,
        kStringMap = 2,
        kList = 3,
    };
    enum StorageKind : std::uint32_t
    {
        kInstance = 0, // "Instance": a member of each object
        kClass = 1,    // "Class": one class-level storage
    };

    // The property has no member of its own and is reached through its accessor.
    static constexpr std::uint32_t kFlagAccessorOnly = 0x1;
    // The only flag bits a descriptor keeps; bits 1 to 3 are carried for the class declaration.
    static constexpr std::uint32_t kFlagMask = 0xF;

    // XML results: 0 success, -1 not supported by this descriptor.
    static constexpr std::int32_t kXmlOk = 0;
    static constexpr std::int32_t kXmlNotSupported = -1;

    // A literal name is kept, not copied: it must outlive the descriptor. A null name is empty.
    PropertyInfo(std::uint32_t type, const char* literalName, std::uint32_t offset, std::uint32_t arraySize,
                 std::uint32_t container, std::uint32_t storage, const EntityInfo* pointeeClass,
                 const EnumInfo* enumInfo);
    // A dynamic name is copied into the descriptor.
    PropertyInfo(std::uint32_t type, const std::string& name, std::uint32_t offset, std::uint32_t arraySize,
                 std::uint32_t container, std::uint32_t storage, const EntityInfo* pointeeClass,
                 const EnumInfo* enumInfo);
    // Copies are plain descriptors with the base behaviour, whatever they were copied from. A copy
    // refers to the source's accessor but never owns it.
    PropertyInfo(const PropertyInfo& other);
    // Takes every field of `from`, its owned name and accessor included; `from` is left owning
    // nothing. Used to rebuild a descriptor with another type's operations.
    struct TakeFields
    {
    };
    PropertyInfo(TakeFields, PropertyInfo& from);
    PropertyInfo& operator=(const PropertyInfo& other);
    virtual ~PropertyInfo();

    // The factory: a typed descriptor for type ids 0 to 24, null for any other id, for a type whose
    // typed descriptor is not available in this build, or when memory runs out.
    static PropertyInfo* Create(std::uint32_t type, const char* literalName, std::uint32_t offset,
                                std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                                const EntityInfo* pointeeClass, const EnumInfo* enumInfo);
    static PropertyInfo* Create(std::uint32_t type, const std::string& name, std::uint32_t offset,
                                std::uint32_t arraySize, std::uint32_t container, std::uint32_t storage,
                                const EntityInfo* pointeeClass, const EnumInfo* enumInfo);

    // Virtual operations.
    virtual ConstString GetTypeName() const; // "None"
    virtual std::uint32_t GetDynamicArraySize(const void* owner) const;
    virtual std::uint32_t GetStringMapSize(const void* owner) const;
    virtual std::uint32_t GetListSize(const void* owner) const;
    // Appends the keys of the StringMap storage, in insertion order.
    virtual void GetStringMapKeys(const void* owner, Array<String>& keys) const;
    virtual std::uint32_t GetElementSize() const;
    virtual std::uint32_t GetStorageSize() const;
    virtual std::uint32_t GetStorageAlignment() const;
    virtual void Construct(void* owner) const;
    virtual void Destruct(void* owner) const;
    // The XML operations. All three set `result` and return it: 0 from a typed descriptor, -1 from
    // the base, which touches nothing.
    //
    // Feeds the "value" children of a property element, one element at a time, through the entity's
    // element setters, so its accessor checks and change handlers run; references, strings, paths and
    // files are resolved through the load context first. Never constructs or clears; List properties
    // are not read this way.
    virtual std::int32_t ReadXmlValues(std::int32_t& result, XmlElement element, Entity& entity,
                                       EntityLoadContext* context, EntityLoadFileCollector* files) const;
    // Appends "container" (and "arraySize" for a StaticArray) and one "value" child per element.
    virtual std::int32_t WriteXmlValues(std::int32_t& result, XmlWriter element, const void* object) const;
    // Constructs the storage at object + offset from the element's "value" children (a null element
    // gives the constructed contents). The storage must hold no live value. References, strings,
    // paths and files are left as placeholders for the document reader, which records their texts
    // in the load context; `files` is handed every file path met.
    virtual std::int32_t ReadXml(std::int32_t& result, XmlElement element, void* object,
                                 EntityLoadContext* context, EntityLoadFileCollector* files) const;

    // Gives a descriptor held as plain data (a copy, or an element of a "PropertyInfo" property) the
    // operations of its type id, 0 to 24; any other id keeps the operations it has. No field changes:
    // the descriptor's life ends and a typed descriptor with the same fields is built in its storage.
    // So the descriptor must live in raw storage (a container element, a heap block, a buffer), never
    // in a variable declared as a PropertyInfo, and the returned reference is the one to use from
    // then on. Destroying it through ~PropertyInfo (virtual) is right whichever operations it has.
    static PropertyInfo& RebindTypeOperations(PropertyInfo& descriptor);
    // Gives the descriptor the base class's operations back, the same way.
    static PropertyInfo& RestoreBaseOperations(PropertyInfo& descriptor);

    // The StaticArray size, or the count of the growable container; 0 for an unknown kind.
    std::uint32_t GetElementCount(const void* owner) const;
    String GetNameString() const;
    // The accessor's name when one is attached, else the property name.
    const ConstString& GetExportName() const;
    // Takes ownership of the record; null is ignored.
    void AttachAccessor(PropertyAccessor* accessor);
    // The registered name of a type id; the empty name outside 0 to 24.
    static const ConstString& GetTypeNameOf(std::uint32_t type);
    // The name of a container kind, "StaticArray" for any kind outside 0 to 3.
    static const char* GetContainerName(std::uint32_t container);
    static const char* GetStorageName(std::uint32_t storage);

    // The property element writer: adds "name", "type" and (with an enumeration) "enumName" to an
    // element the caller created, then writes the values with WriteXmlValues.
    std::int32_t WriteXml(XmlWriter element, const void* object) const;
    // Writes a value as the text of an element by the descriptor's type id: the integer types as
    // numbers, the reals with "%f", bool as 0 or 1, String and Path as their texts; other types write
    // nothing.
    static void WriteValueText(XmlWriter element, const PropertyInfo& descriptor, const Value& value);

    // The property element reader. Its "type" and "container" attributes are looked at but never
    // change how it is read: the descriptor always reads with its own type and kind, through
    // ReadXml, also for a null element.
    std::int32_t ReadXmlElement(XmlElement element, void* object, EntityLoadContext* context,
                                EntityLoadFileCollector* files) const;

    // Fills the fields that the XML form of a descriptor value carries; the name becomes an owned copy.
    void SetValueFields(std::uint32_t type, const char* name, std::uint32_t offset, std::uint32_t arraySize,
                        std::uint32_t container);
    // Clears declaration flag bits 0 to 3, the enumeration, the required class and the accessor.
    void ClearDeclaration();

    std::uint32_t GetType() const { return type_; }
    std::int16_t GetIndex() const { return index_; }
    std::int16_t GetSecondIndex() const { return secondIndex_; }
    void SetIndex(std::int16_t index) { index_ = index; }
    void SetSecondIndex(std::int16_t index) { secondIndex_ = index; }
    const ConstString& GetName() const { return name_; }
    std::uint32_t GetOffset() const { return offset_; }
    void SetOffset(std::uint32_t offset) { offset_ = offset; }
    std::uint32_t GetArraySize() const { return arraySize_; }
    std::uint32_t GetContainer() const { return container_; }
    std::uint32_t GetStorage() const { return storage_; }
    std::uint32_t GetFlags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags & kFlagMask; }
    const EntityInfo* GetPointeeClass() const { return pointeeClass_; }
    const EnumInfo* GetEnumInfo() const { return enumInfo_; }
    PropertyAccessor* GetAccessor() const { return accessor_; }

protected:
    // The storage of the property in an owner.
    void* StorageOf(void* owner) const { return static_cast<char*>(owner) + offset_; }
    const void* StorageOf(const void* owner) const { return static_cast<const char*>(owner) + offset_; }
    // The first 32-bit word of the storage: the count of every growable container.
    std::uint32_t FirstWordOf(const void* owner) const;

private:
    std::uint32_t type_;
    std::int16_t index_ = -1;
    std::int16_t secondIndex_ = -1;
    ConstString name_;
    std::uint32_t offset_;
    std::uint32_t arraySize_;
    std::uint32_t container_;
    std::uint32_t storage_;
    std::uint32_t flags_ = 0;
    const EntityInfo* pointeeClass_;
    const EnumInfo* enumInfo_;
    PropertyAccessor* accessor_ = nullptr;
    bool ownsAccessor_ = false;
};
} // namespace zeb
