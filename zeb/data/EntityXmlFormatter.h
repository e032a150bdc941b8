#pragma once
// zeb::EntitySerializationFormatterV2: the entity XML format version 2, the editable text form of
// entity files. A "zeb" root (formatVersion 2, fileVersion 0) holds "classes" (each class met, its
// super chain up to the first class already listed), "entities" (one element per entity in the
// serializer's order, with its static then its dynamic properties) and "enums" (every enumeration a
// written property uses, in first-use order).
//
// Reading allocates every entity of the document first, then constructs each one and reads its
// static values straight into its storage; entity pointers, handles, strings and paths read that way
// are placeholders that are replaced once every entity of the document exists. Dynamic properties
// are read last, through the entity's setters.
#include "zeb/data/EntitySerializer.h"
#include "zeb/kernel/xml/XmlDocument.h"

namespace zeb
{
class EntitySerializationFormatterV2 final : public EntitySerializationFormatter
{
public:
    static constexpr std::int32_t kFormatVersion = 2;

    EntitySerializationFormatterV2(EntitySerializer& serializer, const Path& path,
                                   EntityReadContext* readContext = nullptr);
    ~EntitySerializationFormatterV2() override;

    ErrorCode CheckReferences(std::vector<Path>& stack) override;
    ErrorCode Read() override;
    ErrorCode Write() override;
    // The XML form is read in one call.
    ErrorCode ReadStep() override { return ErrorCode(0xFFFFFFFFu); }
    ErrorCode CheckUpdate(bool force) override;

    // Parses the source bytes (in place). False when they are not well-formed XML.
    bool ParseSource();
    // The root element "zeb", or none.
    XmlElement FindRoot() const;
    void SetRoot(XmlElement root) { m_root = root; }
    XmlElement GetRoot() const { return m_root; }

    // Nothing to bring up to date: no class of this build records an older version to convert.
    ErrorCode CheckClassVersions(bool force);
    ErrorCode ReloadUpdated(const Path& resultPath);

private:
    XmlDocument* m_document = nullptr;
    XmlElement m_root;
};

// Replaces the placeholders direct reading left in a property's storage (entity pointers by written
// address, handles by written address, strings and paths by id) with the load's live objects.
void ResolveLoadPlaceholders(const PropertyInfo& property, void* object, EntityLoadContext& context);
} // namespace zeb
