#include "zeb/seam/DataSets.h"

#include "zeb/core/ActMode.h"
#include "zeb/core/ClassExports.h"
#include "zeb/core/MessageBuffer.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fs/file/File.h"
#include "zeb/kernel/text/KernelString.h"

#include <new>

namespace zeb
{
EntityInfo& RawFile::ClassInfo()
{
    static EntityInfo info("RawFile", &File::ClassInfo(), static_cast<std::uint16_t>(sizeof(RawFile)), 0, 1, 0,
                           nullptr, nullptr, nullptr, nullptr, nullptr, 0xa0001, &PendingClassSet::GetDefault());
    return info;
}

void RawFile::Create(FilePtr<File>& out, const FileCreationContext& context)
{
    RawFile* file = new RawFile(context);
    out = FilePtr<File>(file);
    file->BeginLoading();
    file->UpdateLoading(); // the read starts now, on the asynchronous I/O thread
}

bool FinishFileRead(File& file, SharedPtr<AsyncFileRead>& read, std::string& data,
                    void (*loaded)(File& file, const std::string& data))
{
    if (file.GetState() != File::kLoading)
        return true;
    if (!read)
    {
        read = new AsyncFileRead(file.GetPath());
        read->Begin();
    }
    if (!read->IsDone())
        return false;
    const ErrorCode result = read->GetResult();
    data = read->TakeData();
    read.Reset(nullptr);
    if (result != kSuccess)
    {
        file.SetFailed(result);
        return true;
    }
    if (loaded != nullptr)
        loaded(file, data);
    file.SetLoaded();
    file.NotifyLoaded();
    return true;
}

ErrorCode RawFile::Reload()
{
    NotifyUnloaded();
    SetNotLoaded();
    const ErrorCode result = AsyncFileRead::ReadWhole(GetPath(), m_data);
    if (result != kSuccess)
    {
        SetFailed(result);
        return result;
    }
    SetLoaded();
    NotifyLoaded();
    return kSuccess;
}

bool RawFile::UpdateLoading()
{
    return !FinishFileRead(*this, m_read, m_data);
}

// ---- The "Zeb" library -------------------------------------------------------------------------

namespace
{
int ZebSetActMode(lua_State* state)
{
    SetActMode(static_cast<std::uint32_t>(LuaToInt64(state, 1)));
    return 0;
}

int ZebGetActMode(lua_State* state)
{
    lua_pushinteger(state, static_cast<lua_Integer>(GetActMode()));
    return 1;
}

int ZebInfo(lua_State* state)
{
    Entity* entity = LuaCheckEntity(state, 1);
    if (entity == nullptr)
        return luaL_error(state, "entity is null");
    entity->DumpInfo();
    return 0;
}

int ZebClassInfo(lua_State* state)
{
    if (lua_isnoneornil(state, 1))
    {
        PrintClassList();
        return 0;
    }
    const LuaStringView name = LuaCheckStringView(state, 1);
    const EntityInfo* info = EntityInfo::FindClass(name.GetId().value);
    if (info == nullptr)
        return luaL_error(state, "cannot find class \"%s\".", name.text);
    PrintClassInfo(*info);
    return 0;
}

int ZebExportSymbols(lua_State* state)
{
    const LuaStringView path = LuaOptStringView(state, 1, String("symbols.txt"));
    lua_pushinteger(state, static_cast<std::int32_t>(ExportEntityClassInfo(path.text)));
    return 1;
}

int ZebExportPropertyEnum(lua_State* state)
{
    const LuaStringView name = LuaOptStringView(state, 1, String::GetEmpty());
    const LuaStringView path = LuaOptStringView(state, 2, String("tmp/propertyenum.txt"));
    lua_pushinteger(state, static_cast<std::int32_t>(ExportPropertyEnum(path.text, name.GetId())));
    return 1;
}

int ZebExportSerializeInfo(lua_State* state)
{
    const LuaStringView name = LuaOptStringView(state, 1, String::GetEmpty());
    const LuaStringView path = LuaOptStringView(state, 2, String::GetEmpty());
    lua_pushinteger(state, static_cast<std::int32_t>(ExportSerializeInfo(name.GetId(), path.text)));
    return 1;
}

const luaL_Reg kZebLibrary[] = {{"SetActMode", ZebSetActMode},
                                {"GetActMode", ZebGetActMode},
                                {"Info", ZebInfo},
                                {"ClassInfo", ZebClassInfo},
                                {"ExportSymbols", ZebExportSymbols},
                                {"ExportPropertyEnum", ZebExportPropertyEnum},
                                {"ExportSerializeInfo", ZebExportSerializeInfo},
                                {nullptr, nullptr}};

MessageBuffer* g_messageBuffers[2] = {nullptr, nullptr};
} // namespace

void RegisterEngineScriptLibrary()
{
    RegisterGlobalScriptLibrary("Zeb", kZebLibrary);
}

void CreateMessageManager()
{
    for (MessageBuffer*& buffer : g_messageBuffers)
    {
        delete buffer;
        buffer = new MessageBuffer();
    }
}

void DestroyMessageManager()
{
    for (MessageBuffer*& buffer : g_messageBuffers)
    {
        delete buffer;
        buffer = nullptr;
    }
}

MessageBuffer* GetMessageBuffer(std::uint32_t index)
{
    return index < 2 ? g_messageBuffers[index] : nullptr;
}

bool IsPackageEditable(const Path& /*packagePath*/)
{
    return false;
}

BlockPackageBase* GetLoadPackage(const EntityLoadContext* /*context*/)
{
    return nullptr;
}
} // namespace zeb
