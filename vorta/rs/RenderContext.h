#pragma once
// A render context: a named drawing surface with a size, an order among the renderer's contexts,
// clear settings, a plug-in tree, two double-buffered job queues (run before and after the passes)
// and a parameter registry that the plug-ins publish their settings in.
#include "vorta/registry/Registry.h"
#include "vorta/rs/Environment.h"
#include "vorta/rs/RenderEntity.h"
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/RenderPlugin.h"
#include "vorta/system/string/String.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vorta
{
namespace rs
{
class LightMatchKey;
class LuminanceGrid;
class RenderBucket;
class ViewProjection;

// The creation block of a context.
class RenderContextParameter : public RenderEntityCreationContext
{
public:
    const char* name = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t order = 0;
};

// Two lists of jobs: pushes go to the current one while the other is executed, so that a push from
// another thread never waits for the list being run.
class RenderQueue
{
public:
    explicit RenderQueue(CriticalSection& contextLock) : m_contextLock(contextLock) {}
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Appends to the current list (a null job is ignored).
    void Push(const zeb::SharedPtr<RenderJob>& job);
    // Flips the current list and executes the one that was current.
    void Run(RenderContext& context);
    // Each job in order: created on its first run (a failed creation drops it), executed, and
    // released and dropped once it reports finished.
    static void Execute(std::vector<zeb::SharedPtr<RenderJob>>& list, RenderContext& context);
    std::size_t GetPendingCount();

private:
    CriticalSection& m_contextLock;
    std::vector<zeb::SharedPtr<RenderJob>> m_lists[2];
    std::uint32_t m_current = 0;
    CriticalSection m_listLocks[2];
};

class RenderContext : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(RenderContext)
public:
    // Clear flag bits.
    enum ClearFlags : std::uint32_t
    {
        kClearColor = 0x1,
        kClearDepth = 0x2,
        kClearStencil = 0x4,
    };

    // Ends in state Requested with a new parameter registry and a plug-in root made through the
    // "PluginRoot" type; the back end's Setup makes it ready.
    explicit RenderContext(const RenderContextParameter& parameter);
    // Releases the plug-in tree (from-parent), then the registry and the rest.
    ~RenderContext() override;

    virtual void Lock();
    virtual void Unlock();
    // The back end's preparation of a context that is not ready.
    virtual Result Setup() = 0;
    // A back-end query that answers 0.
    virtual std::int32_t GetBackEndWord() = 0;

    // Through the "RenderContext" type's factory; empty without one.
    static zeb::SharedPtr<RenderContext> Create(const char* name, std::uint32_t width, std::uint32_t height,
                                                std::uint32_t order);

    const String& GetName() const { return m_name; }
    std::uint32_t GetOrder() const { return m_order; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }

    // Stores the flags, and the colour, depth and stencil whose bits are set.
    void SetClear(std::uint32_t flags, std::uint32_t color, float depth, std::uint32_t stencil);
    std::uint32_t GetClearFlags() const { return m_clearFlags; }
    std::uint32_t GetClearColor() const { return m_clearColor; }
    float GetClearDepth() const { return m_clearDepth; }
    std::uint32_t GetClearStencil() const { return m_clearStencil; }

    void SetUserFloat(float value) { m_userFloat = value; }
    float GetUserFloat() const { return m_userFloat; }
    void SetUserValue(std::uint32_t value) { m_userValue = value; }
    std::uint32_t GetUserValue() const { return m_userValue; }
    void SetLightKey(LightMatchKey* key) { m_lightKey = key; }
    LightMatchKey* GetLightKey() const { return m_lightKey; }
    void SetLuminanceGrid(LuminanceGrid* grid) { m_luminanceGrid = grid; }
    LuminanceGrid* GetLuminanceGrid() const { return m_luminanceGrid; }
    void SetSceneFlag(std::uint8_t flag) { m_sceneFlag = flag; }
    std::uint8_t GetSceneFlag() const { return m_sceneFlag; }
    void SetView(ViewProjection* view) { m_view = view; }
    ViewProjection* GetView() const { return m_view; }
    void SetBucket(RenderBucket* bucket) { m_bucket = bucket; }
    // The bucket of the visibility set's active view of that slot (kinds of 3 or more read as 0),
    // else the context's own.
    RenderBucket* GetBucket(std::uint32_t kind) const;
    RenderBucket* GetOwnBucket() const { return m_bucket; }

    // Named parameter bindings of the plug-ins: a shader register per name.
    void SetBinding(const String& name, std::int32_t slot) { m_bindings[name] = slot; }
    // -1 when absent.
    std::int32_t FindBinding(const String& name) const;

    Accessor& GetAccessor() { return m_accessor; }
    RenderQueue& GetJobQueue() { return m_jobs; }
    RenderQueue& GetLateJobQueue() { return m_lateJobs; }
    void PushLateJob(const zeb::SharedPtr<RenderJob>& job) { m_lateJobs.Push(job); }

    // 0x8000005 for an empty holder; otherwise AddChild of the plug-in root, under the context lock.
    Result AddPlugin(std::uint32_t order, const char* name, const zeb::SharedPtr<RenderPlugin>& plugin);
    RenderPlugin* GetPluginRoot() const { return m_root.Get(); }

    // The context's parameter registry and the lock its binding takes.
    RefPtr<registry::Registry> GetParameters() const { return m_parameters; }
    CriticalSection& GetParameterLock() { return m_lock; }
    // Deletes the key and commits: 0, or 0x8000005 when the registry has no such key.
    Result RemoveParameterGroup(const char* name);
    // Asks the plug-in tree to initialise again; the parameters are kept across it.
    void RequestReset();
    void Resize(std::uint32_t width, std::uint32_t height);
    bool AreParametersDirty() const { return m_parametersDirty != 0; }

    // The per-frame steps, in the renderer's order.
    void Prepare();
    void RunJobs() { m_jobs.Run(*this); }
    void DrawPasses();
    void RunLateJobs() { m_lateJobs.Run(*this); }

    // The "BACKUP" copy of the registry around a reset of the plug-in tree.
    void BackupParameters();
    void RestoreParameters();

private:
    CriticalSection m_lock;
    String m_name;
    std::uint32_t m_order;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::uint32_t m_unused = 0;
    std::uint32_t m_clearFlags = 0x0FFFFFFF;
    std::uint32_t m_clearColor = 0;
    float m_clearDepth = 1.0f;
    std::uint32_t m_clearStencil = 0;
    float m_userFloat = 1.0f;
    std::uint32_t m_userValue = 0;
    ViewProjection* m_view = nullptr;
    RenderBucket* m_bucket = nullptr;
    struct ByRecord
    {
        bool operator()(const String& a, const String& b) const
        {
            return std::less<const StringRecord*>()(a.GetRecord(), b.GetRecord());
        }
    };
    std::map<String, std::int32_t, ByRecord> m_bindings;
    Accessor m_accessor;
    RefPtr<registry::Registry> m_parameters;
    std::uint8_t m_parametersDirty = 0;
    zeb::SharedPtr<RenderPlugin> m_root;
    RenderQueue m_jobs{m_lock};
    RenderQueue m_lateJobs{m_lock};
    LightMatchKey* m_lightKey = nullptr;
    LuminanceGrid* m_luminanceGrid = nullptr;
    std::uint8_t m_sceneFlag = 0;
};
} // namespace rs
} // namespace vorta
