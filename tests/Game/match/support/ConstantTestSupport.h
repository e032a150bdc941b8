#pragma once
// Constant objects flattened into "path = value" lines, floats by their bits, so two objects can
// be compared field by field and the first difference named.
#include "Game/match/constant/ConstantData.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace match_test
{
class FlattenSink final : public constant::ValueSink
{
public:
    std::vector<std::string> lines;
    std::vector<std::string> keys; // every key met, in order, with its record's path

    void Int(const char* key, std::int32_t v) override { Put(key, std::to_string(v)); }
    void Float(const char* key, float v) override
    {
        char text[48];
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        std::snprintf(text, sizeof text, "%.9g (0x%08x)", static_cast<double>(v), bits);
        Put(key, text);
    }
    void Bool(const char* key, bool v) override { Put(key, v ? "true" : "false"); }
    void String(const char* key, const std::string& v) override { Put(key, "\"" + v + "\""); }
    void BeginRecord(const char* key) override { Open(key); }
    void EndRecord() override { Close(); }
    void BeginArray(const char* key, std::size_t) override { Open(key); }
    void EndArray() override { Close(); }
    void Skip(std::size_t bytes) override { lines.push_back(m_levels.back().path + " skips " + std::to_string(bytes)); }

private:
    struct Level
    {
        std::string path;
        std::size_t next = 0;
    };
    std::string Path(const char* key)
    {
        if (m_levels.empty())
            return key != nullptr ? key : "";
        Level& level = m_levels.back();
        if (key == nullptr)
            return level.path + "[" + std::to_string(level.next++) + "]";
        keys.push_back(level.path + "/" + key);
        return level.path.empty() ? key : level.path + "." + key;
    }
    void Put(const char* key, const std::string& value) { lines.push_back(Path(key) + " = " + value); }
    void Open(const char* key)
    {
        const std::string path = m_levels.empty() ? std::string() : Path(key);
        m_levels.push_back({path, 0});
    }
    void Close() { m_levels.pop_back(); }

    std::vector<Level> m_levels;
};

inline std::vector<std::string> Flatten(constant::ConstantData& object)
{
    FlattenSink sink;
    object.Describe(sink);
    return sink.lines;
}
} // namespace match_test
