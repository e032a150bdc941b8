#pragma once
// A view of a registry under path rewrite rules {prefix, replacement}: operations that take a path
// replace a matching leading part first (the first matching rule wins), then forward to the
// underlying registry. Reference operations pass their paths through unchanged.
#include "vorta/registry/Registry.h"

#include <span>
#include <string>

namespace vorta::registry
{
// `rules` are read in pairs {prefix, replacement}; an odd last string is ignored. 0x7000002 for a
// null `out` or registry (the latter after `out` was released and cleared), 0x7000003 when the
// view cannot be made; otherwise the view replaces the object in `out`.
Result CreateFilteredRegistry(RefPtr<Registry>* out, Registry* registry, std::span<const std::string> rules);
Result CreateFilteredRegistry(RefPtr<Registry>* out, RefPtr<Registry> registry,
                              std::span<const std::string> rules);

// The rewrite a view applies to one path (exposed for tests and tools).
std::string RewritePath(std::string_view path, std::span<const std::string> rules);
} // namespace vorta::registry
