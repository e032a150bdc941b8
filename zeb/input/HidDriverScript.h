#pragma once
// The script library "HidDriver" through the script binding: each function hands its arguments, as
// script values, to the process-wide scripted input driver.
namespace zeb
{
// Makes the driver when it does not exist and registers the library on the engine's script state.
void RegisterHidDriverScriptLibrary();
} // namespace zeb
