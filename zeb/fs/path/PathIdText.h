#pragma once
// The text a path identifier hashes: the path with portable separators, normalised, and with a
// trailing separator kept (doubled when normalising had nothing to fold, so "a/b/" hashes as
// "a/b//" while "a/./b/" hashes as "a/b/"). With an extension table match the extension is left out
// and its position goes into the identifier's top bits instead.
#include "zeb/kernel/text/KernelString.h"

namespace zeb::fs
{
struct PathIdText
{
    KernelString hashed;        // the whole normalised text
    KernelString fullExtension; // from the first '.' of its file name, dot included
    KernelString stemmed;       // directory + "/" (when not empty) + stem: hashed when the extension is known
};

PathIdText MakePathIdText(const char* text);
} // namespace zeb::fs
