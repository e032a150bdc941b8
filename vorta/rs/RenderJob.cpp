#include "vorta/rs/RenderJob.h"

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(RenderJob)

Result RenderJob::Create(RenderContext&)
{
    return 0;
}

void RenderJob::ReleaseJob() {}
} // namespace rs
} // namespace vorta

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(ScreenBlurBeginJob)
VORTA_RS_DEFINE_TYPE(ScreenBlurEndJob)
VORTA_RS_DEFINE_TYPE(SceneRenderJob)
VORTA_RS_DEFINE_TYPE(TextureMergeJob)
VORTA_RS_DEFINE_TYPE(ScreenShotJob)
VORTA_RS_DEFINE_TYPE(RenderTarget)

zeb::SharedPtr<ScreenBlurBeginJob> ScreenBlurBeginJob::Create(std::uint32_t first, std::uint32_t second)
{
    return CreateAs<ScreenBlurBeginJob>(StaticType(), ScreenBlurBeginCreationContext(first, second));
}

zeb::SharedPtr<ScreenBlurEndJob> ScreenBlurEndJob::Create()
{
    return CreateAs<ScreenBlurEndJob>(StaticType(), GetEmptyCreationContext());
}

zeb::SharedPtr<SceneRenderJob> SceneRenderJob::Create(const zeb::SharedPtr<RenderEntity>& object)
{
    return CreateAs<SceneRenderJob>(StaticType(), SceneRenderCreationContext(object));
}

zeb::SharedPtr<TextureMergeJob> TextureMergeJob::Create(std::uint32_t parameter)
{
    return CreateAs<TextureMergeJob>(StaticType(), TextureMergeCreationContext(parameter));
}

zeb::SharedPtr<RenderEntity>& TextureMergeJob::Factory(zeb::SharedPtr<RenderEntity>& out,
                                                       const RenderEntityCreationContext& context)
{
    return MakeEntity<TextureMergeJob, TextureMergeCreationContext>(out, context);
}

zeb::SharedPtr<ScreenShotJob> ScreenShotJob::Create(ScreenShotReceiver* receiver, std::uint32_t first,
                                                    std::uint32_t second, const std::uint32_t* rectangle)
{
    ScreenShotCreationContext context;
    context.receiver = receiver;
    context.values[0] = first;
    context.values[1] = second;
    if (rectangle != nullptr)
        for (int i = 0; i < 4; ++i)
            context.rectangle[i] = rectangle[i];
    return CreateAs<ScreenShotJob>(StaticType(), context);
}

zeb::SharedPtr<RenderTarget> RenderTarget::Create(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    RenderTargetCreationContext context;
    context.parameters[0] = a;
    context.parameters[1] = b;
    context.parameters[2] = c;
    context.parameters[3] = d;
    return CreateAs<RenderTarget>(StaticType(), context);
}
} // namespace rs
} // namespace vorta
