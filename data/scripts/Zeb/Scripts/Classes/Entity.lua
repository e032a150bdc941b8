-- Class script of "Entity": functions every entity reaches through its class table. The engine's
-- own methods ("AddProperty", "GetClassName", "IsKindOf", "IsMemberOf") are added to this table when
-- the class binds, so the table returned here is the class table.
local Entity = {}

-- "<class name>: 0x<address>", as the engine prints an entity.
function Entity.Describe(self)
    return tostring(self)
end

-- Whether the entity's class is the named one or derives from it, for a name that may not exist.
function Entity.IsA(self, className)
    local ok, answer = pcall(self.IsKindOf, self, className)
    return ok and answer
end

return Entity
