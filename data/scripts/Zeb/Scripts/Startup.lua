-- Start-up script of the game, run once the engine's object model has started: the application of
-- the process with its main game, and two scenes whose actors the actor collector updates every tick.
local application = Application({ name = "Strikevale" })
local game = Game({ name = "Main" })
application:AddGame(game)
application:SetMainGame(game)

local pitch = game:CreateScene("Pitch")
local stands = game:CreateScene("Stands")
game:AddToScene(pitch)
application:AddToScene(stands)

return pitch:CountActors() + stands:CountActors()
