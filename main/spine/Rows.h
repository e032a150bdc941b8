#pragma once
// The boot, stage and shutdown functions of the module table's rows, the state they share with
// the frame and the shutdown, and the small rules they use (kept apart so they can be checked).
#include <cstdint>
#include <string>

#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/core/driver/GameDriver.h"
#include "vorta/game/dispatcher/Dispatcher.h"

namespace vorta::game::impl
{
class HidMan;
}

namespace main
{
namespace rows
{
void StatusBoot();
bool StatusStage();
void StatusShutdown();
void PlatformBoot();
void PlatformShutdown();
void ZebsysBoot();
void ZebsysShutdown();
void BaseBoot();
bool BaseStage();
void BaseShutdown();
void HavokBoot();
void HavokShutdown();
void DebugBoot();
void DebugShutdown();
void DispatcherBoot();
void DispatcherShutdown();
void RenderBoot();
bool RenderStage();
void RenderShutdown();
bool SoundStage();
void SoundShutdown();
void MovieBoot();
bool MovieStage();
void MovieShutdown();
bool OtherStage();
void GameBoot();
bool GameStage();
void GameShutdown();
void HidBoot();
void HidShutdown();
// The game input manager the "hid" row made; null before its boot, after its end, or when no
// input manager could be made.
vorta::game::impl::HidMan* GetGameInputManager();
void MenuBoot();
void MenuShutdown();

// The game-side quit step (game thread): only after the "game" stage has run.
void GameQuitStep();
} // namespace rows

// Held from the rows' boots to their shutdowns (the game driver until the game thread has ended).
vorta::RefPtr<vorta::core::GameDriver>& GetGameDriverHolder();
vorta::RefPtr<vorta::core::Dispatcher>& GetCoreDispatcherHolder();
// 1 once the "movie" stage has started the movie library.
std::uint8_t GetMovieReadyFlag();
bool IsGameStageDone();

// "processor_core_count" clamped to 1..4 for the physics layer.
std::int32_t PhysicsThreadCount(std::int32_t processorCoreCount);
// The game's job-graph worker count: the core count when above 1, else 0 (automatic).
std::uint32_t GameWorkerCount(std::int32_t processorCoreCount);
// The render driver's level and the shader pack for a graphics quality.
std::int32_t RenderDriverLevel(std::uint32_t graphicsQuality);
const char* ShaderPackPath(std::uint32_t graphicsQuality);
// The physics middleware's heap for an allocation kind: 11 + kind for kinds 1 to 7, else 11.
std::uint32_t PhysicsHeapForKind(std::int32_t kind);

// The game's language number for an ISO 639 language and ISO 3166 country (22 when unknown).
std::int32_t GameLanguageFromLocale(const std::string& language, const std::string& country);
// The online access level for an ISO 3166 country: 1 for "US", "UM", "MX" and "CA", else 0.
std::int32_t OnlineAccessFromCountry(const std::string& country);
void SetRegionFromLocale();
void SetLanguageFromLocale();

// The data revision file's date and labels.
struct Revision
{
    std::string date = "----/--/--(--:--:--)";
    std::string label = "unknown";
    std::string secondLabel = "unknown";
};
// Parses the text of "Revision.txt": false (revision untouched) when the separators are wrong or
// the first field is missing, unterminated or longer than 127 characters.
bool ParseRevision(const char* text, std::size_t length, Revision& revision);
// The revision read by the "status" stage.
const Revision& GetRevision();

} // namespace main
