#pragma once
// The team emotional value: one number for the mood of the stadium between the home side
// (positive) and the away side (negative). Items of its sound script that fire for a match event
// push it towards one side, every match-time event lets an outer class drift back, and a
// five-step class of it is published for the crowd sound and the commentary. Match control owns
// the one instance and updates it once per tick with the emotion record of the MatchInfo block.
#include "Game/seam/SoundScripting.h"

#include <cstdint>
#include <string>
#include <vector>

namespace constant
{
class TeamEmotion;
} // namespace constant

namespace match
{
namespace registry
{
struct MatchInfo;
} // namespace registry

// The four emotion words of the MatchInfo block.
struct EmotionRecord
{
    std::int32_t changed = 0; // low byte: the class changed in this update
    std::int32_t emotionClass = 0;
    std::int32_t word = 0;
    std::int32_t emotionValue = 0;

    static EmotionRecord FromWords(const std::int32_t (&words)[4]);
    void ToWords(std::int32_t (&words)[4]) const;
};

// The fields between separators, the last one after the final separator included.
std::vector<std::string> SplitText(const std::string& text, char separator);

class TeamEmotion : public sound::app::ai::SoundAiBase, public sound::app::ai::ScriptSelectorInterface
{
public:
    static constexpr std::uint32_t kDirectorId = 5;
    static constexpr const char* kRoot = "TE_ROOT";
    static constexpr const char* kScriptFolder = "cpk_snd/common/sound/TeamEmotionalValue/";
    static constexpr const char* kScriptFile = "te_config.bin";
    static constexpr const char* kXmlFolder = "DevelopData/vik15_snd/develop/Xml/Common/TeamEmotionalValue/Config/";
    static constexpr const char* kXmlFile = "te_list.xml";
    static constexpr const char* kXmlSetting = "Def_Game_te_use_xml_file";

    // The binary script unless the start-up setting asks for the XML one.
    TeamEmotion();

    // One game tick; the record is read and written back by the caller.
    void Update(const registry::PointerRefSet& set, EmotionRecord& record);
    bool OnItem(std::int32_t node, std::uint32_t item, std::int32_t argument,
                const registry::PointerRefSet& set) override;

    std::uint32_t GetLoadState() const { return m_state; }
    // The class of a value under the constants; stores it and sets changed when it differs.
    static void Classify(EmotionRecord& record, const constant::TeamEmotion& tuning);

private:
    std::uint32_t m_state = 0;
    std::int32_t m_rootNode = -1;
    const constant::TeamEmotion* m_tuning = nullptr;
    EmotionRecord* m_record = nullptr;
};
} // namespace match
