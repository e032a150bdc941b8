#pragma once
// The system directory table: the current directory, the asset root and its copy, the documents
// folder, the temporary folder and the engine's folder inside it. Made on first use; every slot holds
// portable separators. A script may set a new asset root while file threads resolve paths, so the
// table is made, rebuilt and read under one lock, and the slots are handed out as copies.
#include "zeb/fs/path/FilePath.h"
#include "zeb/kernel/text/KernelString.h"

namespace zeb::fs
{
FilePath GetCurrentDirectoryPath(); // with a trailing separator
FilePath GetRootCopyPath();
FilePath GetAssetRootPath();   // "z:/" until SetAssetRoot
FilePath GetWorkingBasePath(); // the base of relative paths in resolution
FilePath GetDocumentsPath();   // with a trailing separator
FilePath GetTemporaryEnginePath();

// Makes the table when needed and rebuilds it with that asset root.
void SetAssetRoot(const char* root);
void DestroySystemDirectories();

// The root that asset paths map under: the last non-empty asset root the table was built with.
KernelString GetAssetRootText();
} // namespace zeb::fs
