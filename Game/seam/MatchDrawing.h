#pragma once
// What the match core needs of match scene drawing, and no more: the drawable match object that
// the tutorial markers are. Drawing is not built: an object keeps its asset key and whether it is
// shown, and loads no model (said once in the log). This moves to the match drawing, under the same
// names, when it is written.
#include <cstdint>
#include <string>

namespace draw
{
// The asset of a drawable: two ids and the model path.
struct AssetKey
{
    std::uint32_t firstId = 0;
    std::uint32_t secondId = 0;
    const char* modelPath = nullptr;
};

class Object
{
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Loads the asset's model.
    void Setup(const AssetKey& key);
    void Hide() { m_shown = false; }
    void Show() { m_shown = true; }
    bool IsShown() const { return m_shown; }
    std::uint32_t GetFirstId() const { return m_firstId; }
    std::uint32_t GetSecondId() const { return m_secondId; }
    const std::string& GetModelPath() const { return m_modelPath; }

private:
    std::uint32_t m_firstId = 0;
    std::uint32_t m_secondId = 0;
    std::string m_modelPath;
    bool m_shown = true;
};
} // namespace draw
