#pragma once
// Virtual SDL controllers for input tests, and the headless SDL environment they run in.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace svtest
{
// Headless drivers; must run before the first SDL start of the process.
inline void UseHeadlessSdl()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// A virtual joystick with the game-controller layout (axes in SDL_GameControllerAxis order,
// buttons in SDL_GameControllerButton order) and one hat, attached for the object's lifetime.
class VirtualPad
{
public:
    VirtualPad(std::uint16_t vendor, std::uint16_t product, const char* name = "Virtual pad",
               SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER)
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.nhats = 1;
        desc.vendor_id = vendor;
        desc.product_id = product;
        desc.name = name;
        if (type != SDL_JOYSTICK_TYPE_GAMECONTROLLER)
            MapAsController(desc);
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0)
        {
            m_instance = SDL_JoystickGetDeviceInstanceID(index);
            // Opened here only to drive its values; the code under test opens its own handles.
            m_joystick = SDL_JoystickOpen(index);
        }
    }
    ~VirtualPad() { Detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool IsAttached() const { return m_joystick != nullptr; }
    SDL_JoystickID Instance() const { return m_instance; }

    void SetAxis(int axis, std::int16_t value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0); }
    void SetHat(std::uint8_t value) { SDL_JoystickSetVirtualHat(m_joystick, 0, value); }

    void Detach()
    {
        if (m_joystick == nullptr)
            return;
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i)
        {
            if (SDL_JoystickGetDeviceInstanceID(i) == m_instance)
            {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
    }

private:
    // SDL gives only its own controller kind a controller mapping; other kinds (wheels, arcade
    // sticks) get the same layout through a mapping added for their identifier.
    static void MapAsController(const SDL_VirtualJoystickDesc& desc)
    {
        const int probe = SDL_JoystickAttachVirtualEx(&desc);
        if (probe < 0)
            return;
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof(guid));
        SDL_JoystickDetachVirtual(probe);
        std::string mapping = std::string(guid) + "," + desc.name +
                              ",a:b0,b:b1,x:b2,y:b3,back:b4,guide:b5,start:b6,leftstick:b7,rightstick:b8,"
                              "leftshoulder:b9,rightshoulder:b10,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,"
                              "leftx:a0,lefty:a1,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
        SDL_GameControllerAddMapping(mapping.c_str());
    }

    SDL_Joystick* m_joystick = nullptr;
    SDL_JoystickID m_instance = -1;
};

// Drops whatever the tests queued; nothing else reads the queue here.
inline void FlushSdlEvents()
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
} // namespace svtest
