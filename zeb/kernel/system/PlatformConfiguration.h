#pragma once
// Platform hooks for screen capture and sharing. None of them does anything on this platform; the
// interface exists so scripts and the kernel can call them unconditionally.
namespace zeb
{
class PlatformConfiguration
{
public:
    virtual void SetVideoRecordingEnabled(bool) {}
    virtual void SetAudioRecordingEnabled(bool) {}
    virtual void SetScreenShotEnabled(bool) {}
    // A hook no script reaches.
    virtual void SetReservedHook(bool) {}
    virtual void SetShareScreenEnabled(bool) {}
    virtual ~PlatformConfiguration() = default;
};

namespace impl
{
class PlatformConfiguration final : public zeb::PlatformConfiguration
{
public:
    ~PlatformConfiguration() override = default;
};
} // namespace impl

// A new configuration, or null when memory runs out.
zeb::PlatformConfiguration* CreatePlatformConfiguration();
// Deletes a configuration; null is ignored.
void DestroyPlatformConfiguration(zeb::PlatformConfiguration* configuration);

namespace script
{
constexpr const char* kPlatformConfigurationTableName = "PlatformConfiguration";

// "SetShareScreenEnabled": forwards the flag when a configuration exists. The other script
// functions of the table do nothing.
void PlatformConfigurationSetShareScreenEnabled(zeb::PlatformConfiguration* configuration, bool enabled);
} // namespace script
} // namespace zeb
