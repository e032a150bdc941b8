-- Class script of "Scene": scene functions written in script. The engine's scene methods
-- ("AddActor", "RemoveActor", "FindActor", "GetActorList", "GetApplication") join this table when the
-- class binds.
local Scene = {}

-- The number of live actors in the scene.
function Scene.CountActors(self)
    local count = 0
    for _ in pairs(self:GetActorList()) do
        count = count + 1
    end
    return count
end

-- The names of the scene's live actors, sorted.
function Scene.ActorNames(self)
    local names = {}
    for name in pairs(self:GetActorList()) do
        names[#names + 1] = name
    end
    table.sort(names)
    return names
end

return Scene
