#pragma once
// The process entry's body, apart from `main` itself: the namespace of the spine shares the name
// of the C entry point, so the entry file sees only this declaration.

// Boots, runs frames until one reports that the process should end (or until the frame limit of
// STRIKEVALE_QUIT_AFTER_FRAMES, when set to a positive number), shuts down, and returns 0.
int RunStrikevale(int argc, char** argv);
