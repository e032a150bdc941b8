#pragma once
// The user's documents folder, where settings and saves live. On Linux that is the XDG data
// folder: $XDG_DATA_HOME when it holds an absolute path, otherwise ~/.local/share, the same
// place SDL_GetPrefPath builds on. Nothing here creates a folder unless asked to.
#include <string>

namespace platform
{
namespace documents
{
// The documents folder without a trailing slash; false (and an empty text) when neither
// $XDG_DATA_HOME nor a home folder is known.
bool GetDocumentsFolder(std::string& folder);

// The folder of one company's product below the documents folder:
// "<documents>/<company>/<product>". False when the documents folder is unknown.
bool GetProductFolder(const char* company, const char* product, std::string& folder);

// Creates the folder and every missing parent (mode 0700 for new ones, as the XDG data folder
// asks). True when the folder exists afterwards.
bool CreateFolders(const std::string& folder);
} // namespace documents
} // namespace platform
