#pragma once
// Named textures and the system textures. Materials, shaders and scene objects name a texture by
// resource path or, with a leading "%", by a global name. A name is bound to an alias texture that
// stands for whatever real texture is bound to the name now, so that rebinding a name changes every
// user at once. Seven names exist from the renderer's start: "SYS_WHITE", "SYS_BLACK", "SYS_RED",
// "SYS_ZERO", "SYS_UNIT_NORMAL", "SYS_ENVMAP" and "ST_ENVMAP".
#include "vorta/rs/Texture.h"
#include "vorta/texlib/Texlib.h"

namespace vorta
{
namespace rs
{
// The renderer's start: builds the system textures, the registry's lock and the seven names.
void CreateSystemTextures();
// The renderer's end: releases the system textures and every alias.
void DestroyNamedTextures();
// Binds a name to a texture (an empty holder binds "SYS_ZERO"): 0x8000005 for an empty name or a
// texture that is not ready.
Result RegisterNamedTexture(const char* name, const zeb::SharedPtr<Texture>& texture);
// The alias of the name, made and bound to "SYS_ZERO" when the name is new.
zeb::SharedPtr<Texture>& GetNamedTexture(zeb::SharedPtr<Texture>& out, const String& name);
// A texture holding the decoded images, gathered by the surface keys the set's kind calls for (up to
// the first one missing); a texture without images for a format the renderer does not map; empty
// for a set that is neither 2D nor a cube.
zeb::SharedPtr<Texture>& CreateTextureFromImageSet(zeb::SharedPtr<Texture>& out, const texlib::TextureSet& set);
// By path, set up at once when its resource is already loaded ("%NAME" gives the named alias).
zeb::SharedPtr<Texture>& CreateTexture(zeb::SharedPtr<Texture>& out, const String& path);
// By path, set up by a fence job after its resource has loaded; returned at once, not yet ready.
zeb::SharedPtr<Texture>& CreateTextureEntity(zeb::SharedPtr<Texture>& out, const String& path);

// The system textures (empty outside the renderer's run).
Texture* GetSystemTexture(const char* name);
} // namespace rs
} // namespace vorta
