#include "vorta/registry/impl/Iterators.h"
#include "vorta/registry/impl/RegistryImpl.h"

namespace vorta::registry::impl
{
namespace
{
// Splits at the first "/": the name before it, and whether a rest follows.
std::string_view Head(std::string_view path, std::string_view* rest, bool* hasRest)
{
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos)
    {
        *hasRest = false;
        *rest = {};
        return path;
    }
    *hasRest = true;
    *rest = path.substr(slash + 1);
    return path.substr(0, slash);
}
} // namespace

Key::Key(RegistryImpl* registry, const Name& name)
    : m_registry(registry), m_name(name), m_children(heap::kRegistryHeap), m_values(heap::kRegistryHeap),
      m_references(heap::kRegistryHeap)
{
}

Key::~Key()
{
    m_children.Clear(
        [](KeyTree::Node* node)
        {
            node->key.~Name();
            node->payload->Release();
        });
    RegistryImpl* registry = m_registry;
    m_values.Clear(
        [registry](ValueTree::Node* node)
        {
            node->key.~Name();
            registry->FreeValue(node->payload);
        });
    m_references.Clear(
        [](ReferenceTree::Node* node)
        {
            node->key.~Name();
            node->payload->Release();
        });
    if (m_link != nullptr)
        m_link->Release();
}

void Key::Delete()
{
    RegistryImpl* registry = m_registry;
    this->~Key();
    registry->FreeKeyBlock(this);
}

Key* Key::ChainEnd()
{
    Key* k = this;
    while (k->m_link != nullptr)
        k = k->m_link;
    return k;
}

Key* Key::Lookup(std::string_view path, bool followLast)
{
    Key* k = this;
    for (;;)
    {
        std::string_view rest;
        bool hasRest = false;
        const std::string_view name = Head(path, &rest, &hasRest);
        KeyTree::Node* node = k->m_children.Find(NameProbe(name));
        if (node == nullptr)
            return nullptr;
        if (!hasRest)
            return followLast ? node->payload->ChainEnd() : node->payload;
        k = node->payload->ChainEnd();
        path = rest;
    }
}

RegistryKey* Key::CreateKey(std::string_view path)
{
    Key* end = ChainEnd();
    Name name;
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!m_registry->m_names.Intern(last, &name))
        return nullptr;
    Key* key = m_registry->NewKey(name);
    if (key == nullptr)
        return nullptr;
    if (slash == std::string_view::npos)
        key->m_parent = end;
    RegistryImpl::Request request;
    request.type = RegistryImpl::kInsertKey;
    request.text = RegistryImpl::CopyText(path);
    request.textLength = static_cast<std::uint32_t>(path.size());
    if (request.text == nullptr)
    {
        key->Release();
        return nullptr;
    }
    key->AddRef();
    end->AddRef();
    request.key = key;
    request.parent = end;
    if (!m_registry->Queue(m_registry->m_structure, std::move(request)))
        return nullptr;
    return key;
}

RegistryKey* Key::FindKey(std::string_view path)
{
    return ChainEnd()->Lookup(path, true);
}

std::uint32_t Key::GetKeyCount()
{
    return ChainEnd()->m_children.Count();
}

std::unique_ptr<KeyIterator> Key::EnumerateKeys()
{
    return std::unique_ptr<KeyIterator>(new KeyIteratorImpl(&ChainEnd()->m_children));
}

Value* Key::CreateValue(std::string_view name, std::uint8_t type, std::uint32_t count)
{
    Key* end = ChainEnd();
    Value* value = m_registry->NewValue(type, count);
    if (value == nullptr)
        return nullptr;
    RegistryImpl::Request request;
    request.type = RegistryImpl::kKeyValue;
    request.value = value;
    request.text = RegistryImpl::CopyText(name);
    request.textLength = static_cast<std::uint32_t>(name.size());
    if (request.text == nullptr)
    {
        m_registry->FreeValue(value);
        return nullptr;
    }
    end->AddRef();
    request.key = end;
    if (!m_registry->Queue(m_registry->m_structure, std::move(request)))
        return nullptr;
    return value;
}

Value* Key::GetValue(std::string_view name)
{
    ValueTree::Node* node = ChainEnd()->m_values.Find(NameProbe(name));
    return node != nullptr ? node->payload : nullptr;
}

std::uint32_t Key::GetValueCount()
{
    return ChainEnd()->m_values.Count();
}

std::unique_ptr<ValueIterator> Key::EnumerateValues()
{
    return std::unique_ptr<ValueIterator>(new ValueIteratorImpl(&ChainEnd()->m_values));
}

const char* Key::GetName()
{
    return ChainEnd()->m_name.Text();
}

RegistryKey* Key::GetParent()
{
    Key* end = ChainEnd();
    if ((end->m_flags & (kRoot | kUnderRoot)) != 0)
        return nullptr;
    return end->m_parent;
}

Result Key::SetReference(std::string_view name, Reference* reference)
{
    if (reference == nullptr)
        return result::kRegistryNullHolder;
    RegistryImpl::Request request;
    request.type = RegistryImpl::kKeyReference;
    request.text = RegistryImpl::CopyText(name);
    request.textLength = static_cast<std::uint32_t>(name.size());
    if (request.text == nullptr)
        return result::kRegistryOutOfMemory;
    reference->AddRef();
    AddRef();
    request.reference = reference;
    request.key = this;
    return m_registry->Queue(m_registry->m_structure, std::move(request)) ? result::kOk
                                                                          : result::kRegistryOutOfMemory;
}

Reference* Key::GetReference(std::string_view name)
{
    ReferenceTree::Node* node = m_references.Find(NameProbe(name));
    return node != nullptr ? node->payload : nullptr;
}

Result Key::ReleaseLater(Reference* reference)
{
    return m_registry->ReleaseLater(reference);
}
} // namespace vorta::registry::impl
