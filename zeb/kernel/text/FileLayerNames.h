#pragma once
// Kernel strings the file layer copies into its table of folder names. Each is built on first use and
// destroyed at exit.
#include "zeb/kernel/text/KernelString.h"

namespace zeb::filenames
{
const KernelString& AssetRoot(); // "/Assets/", the asset root prefix
const KernelString& DriveRoot(); // "Z:/"
const KernelString& Workspace(); // "workspace"
const KernelString& Public();    // "public"
const KernelString& Convert();   // "convert"
const KernelString& Develop();   // "develop"
const KernelString& Release();   // "release"
} // namespace zeb::filenames
