#pragma once
// The API-neutral render plug-in classes. Each is registered by its class name and created by type,
// so that the graphics back end, which registers its own pass classes afterwards, can put its
// factory into the API-neutral record: creating "PluginAudience" then yields the back end's pass,
// which answers the API-neutral type id. The root, group, post-effect and resolve plug-ins have no
// back-end class and keep their own factories.
#include "vorta/rs/RenderPlugin.h"
#include "vorta/system/I.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
// The class pattern: a type record, its id, a factory, and Initialize and Finalize answering 0.
template <class Self, std::uint32_t Mode> class NeutralPlugin : public RenderPlugin
{
public:
    NeutralPlugin() : RenderPlugin(Mode) {}

    static RenderEntityType& StaticType()
    {
        static RenderEntityType record;
        return record;
    }
    static std::uint32_t StaticTypeId() { return StaticType().id; }
    static RenderEntityType* GetType() { return &StaticType(); }
    std::uint32_t GetTypeId() const override { return StaticTypeId(); }

    static zeb::SharedPtr<RenderEntity>& Factory(zeb::SharedPtr<RenderEntity>& out, const RenderEntityCreationContext& context)
    {
        return MakeEntity<Self>(out, context);
    }
    // Whatever the record's factory makes (the back end's pass once it is bound), or empty.
    static zeb::SharedPtr<Self> Create(const RenderEntityCreationContext& context = GetEmptyCreationContext())
    {
        return CreateAs<Self>(StaticType(), context);
    }
    // Register, name, size, parent "RenderPlugin", and the API-neutral factory.
    static void Register(const char* name)
    {
        RegisterClassType(StaticType(), name, sizeof(Self), RenderPlugin::StaticTypeId(), &Factory);
    }

    Result Initialize(RenderContext&) override { return 0; }
    Result Finalize(RenderContext&) override { return 0; }
};

// The root of a context's tree. It runs every frame (update mode 1), so that groups of mode 1 may
// hang from it.
class PluginRoot : public NeutralPlugin<PluginRoot, 1>
{
};

// Structures the tree only.
class PluginGroup : public NeutralPlugin<PluginGroup, 1>
{
};

class PluginTurf : public NeutralPlugin<PluginTurf, 0>
{
};
class PluginPlaneTurf : public NeutralPlugin<PluginPlaneTurf, 0>
{
};
class PluginMirror : public NeutralPlugin<PluginMirror, 0>
{
};
class PluginAudience : public NeutralPlugin<PluginAudience, 0>
{
};
class PluginBootstrap : public NeutralPlugin<PluginBootstrap, 0>
{
};
class PluginDepthOfField : public NeutralPlugin<PluginDepthOfField, 0>
{
};
class PluginSceneResolve : public NeutralPlugin<PluginSceneResolve, 0>
{
};
class PluginDownsample : public NeutralPlugin<PluginDownsample, 0>
{
};
class PluginPostFx : public NeutralPlugin<PluginPostFx, 0>
{
};
class PluginPrimitive : public NeutralPlugin<PluginPrimitive, 0>
{
};
class PluginLightEffect : public NeutralPlugin<PluginLightEffect, 0>
{
};

// Hands the visibility set its view slot 2 with the context's camera and meshes; flags 2 while the
// context's user value is 0, else 0.
class PluginModelShadow : public NeutralPlugin<PluginModelShadow, 0>
{
public:
    void Prepare(RenderContext& context) override;
};

// Hands the visibility set its view slot 0 with the context's camera and meshes, flags 0.
class PluginSceneForward : public NeutralPlugin<PluginSceneForward, 0>
{
public:
    void Prepare(RenderContext& context) override;

    RefPtr<I> target;
    std::uint32_t word = 0;
};

// A value and six floats that the back end reads.
class PluginResolve : public NeutralPlugin<PluginResolve, 1>
{
public:
    std::uint32_t value = 0;
    float factors[6] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

// Eight slots that the back end's 2D pass fills.
class PluginRender2D : public NeutralPlugin<PluginRender2D, 1>
{
public:
    struct Slot
    {
        RefPtr<I> object;
        std::uint32_t word = 0;
    };
    static constexpr std::size_t kSlotCount = 8;

    // The back end's 2D hook; the API-neutral class does nothing.
    virtual void Submit(void* /*batch*/) {}

    Slot slots[kSlotCount];
};
} // namespace rs
} // namespace vorta
