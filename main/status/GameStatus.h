#pragma once
// The process-wide status record: what the window, the settings and the frame need to share.
// Only the fields and notifications the window and the pad maps use so far are here; the game
// services add theirs when they arrive.
#include <atomic>
#include <cstdint>
#include <string>

namespace sys
{
class GameStatus
{
public:
    // Display, copied from the settings file at boot.
    std::uint32_t screenWidth = 1280;
    std::uint32_t screenHeight = 720;
    std::uint8_t fullScreen = 0;
    std::uint32_t graphicsQuality = 2;

    // 1 while the keyboard also drives the first pad; the on-screen keyboard changes it from
    // the game thread, and the pad maps follow it there.
    std::atomic<std::uint8_t> keyboardFlag{1};

    // Display frame rate and the settings record, set by the "status" boot.
    float displayFrameRate = 60.0f;
    const void* settings = nullptr;
    // One-line machine description and recommended quality from the system information.
    std::string systemDescription;
    std::int32_t recommendedQuality = 0;
    // The graphics adapter and its shader versions, from the system information.
    std::string adapterName = "Unknown";
    float pixelShaderVersion = 0.0f;
    float vertexShaderVersion = 0.0f;
    // The current game mode id (0 to 70) and its category, set by the game flow.
    std::uint32_t gameModeId = 0;
    std::uint32_t modeCategory = 0;
    std::uint32_t GetModeCategory() const { return modeCategory; }

    // The data revision label ("unknown" until "Revision.txt" says otherwise).
    const char* revisionText = "unknown";

    // The 2D projection (the first eight screen-adjust values), derived by the game services from
    // the screen size; zero until they are built.
    float projection[8] = {};

    // Frame pacing requests, read by the main-thread frame: video mode 4 presents at 50 Hz,
    // anything else at 60 Hz; frame skip 1 to 3 divides the rate by 2 to 4.
    std::int32_t videoMode = 0;
    std::int32_t frameSkip = 0;
    // Requests for the game driver, each passed on once by the frame when its flag is raised.
    std::uint32_t requestedTickRate = 60;
    std::atomic<std::uint8_t> tickRateChanged{0};
    std::int32_t requestedPacingMode = 2;
    std::atomic<std::uint8_t> pacingModeChanged{0};
    std::atomic<std::uint8_t> displayChanged{0};
    // 1 while pads drive the game's input (the input manager's input mode).
    std::atomic<std::uint8_t> padInput{1};
    // The frame loop ends after the frame that sees the quit flag.
    std::atomic<std::uint8_t> quit{0};
    // Set when the orderly shutdown begins.
    std::atomic<std::uint8_t> shuttingDown{0};

    // The window reports system commands; a move freezes nothing here, but its end time is
    // kept for the frame pacing all the same.
    void OnWindowMoveStarted() { m_moveStarted = true; }
    void OnSystemCommand();
    void CountSystemCommand() { ++m_systemCommandCount; }
    // After every pump: closes a window move that was started, recording when.
    void OnMessagesPumped();

    bool IsWindowMoveStarted() const { return m_moveStarted; }
    std::uint32_t GetSystemCommandCount() const { return m_systemCommandCount; }
    // Millisecond clock (platform::time::Milliseconds) of the last system command and of the
    // last end of a window move; 0 when there was none.
    std::uint32_t GetLastSystemCommandTime() const { return m_lastSystemCommandTime; }
    std::uint32_t GetLastMoveEndTime() const { return m_lastMoveEndTime; }

private:
    bool m_moveStarted = false;
    std::uint32_t m_systemCommandCount = 0;
    std::uint32_t m_lastSystemCommandTime = 0;
    std::uint32_t m_lastMoveEndTime = 0;
};

// Creates the record (once; a second call returns the existing one).
GameStatus* CreateGameStatus();
// The record, or null before creation and after destruction.
GameStatus* GetGameStatus();
void DestroyGameStatus();
} // namespace sys
