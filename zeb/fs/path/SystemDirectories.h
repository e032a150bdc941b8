#pragma once
// The system directory table: the current directory, the asset root and its copy, the documents
// folder, the temporary folder and the engine's folder inside it. Made on first use; every slot holds
// portable separators. Not locked: it is built at file-system start and rebuilt by SetAssetRoot.
#include "zeb/fs/path/FilePath.h"
#include "zeb/kernel/text/KernelString.h"

namespace zeb::fs
{
const FilePath& GetCurrentDirectoryPath(); // with a trailing separator
const FilePath& GetRootCopyPath();
const FilePath& GetAssetRootPath();   // "z:/" until SetAssetRoot
const FilePath& GetWorkingBasePath(); // the base of relative paths in resolution
const FilePath& GetDocumentsPath();   // with a trailing separator
const FilePath& GetTemporaryEnginePath();

// Makes the table when needed and rebuilds it with that asset root.
void SetAssetRoot(const char* root);
void DestroySystemDirectories();

// The root that asset paths map under: the last non-empty asset root the table was built with.
KernelString GetAssetRootText();
} // namespace zeb::fs
