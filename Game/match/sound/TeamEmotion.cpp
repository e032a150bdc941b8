#include "Game/match/sound/TeamEmotion.h"

#include "Game/match/constant/ConstantData.h"
#include "Game/match/constant/ConstantManager.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/GeneralSettings.h"
#include "Game/match/registry/ModeInfo.h"
#include "Game/match/registry/WaitControl.h"
#include "vorta/system/base/Info.h"

#include <cstdlib>

namespace match
{
namespace
{
constexpr std::int32_t kTuningRow = 16;
constexpr std::uint32_t kWaitControl = 2;
constexpr std::uint32_t kEmotionSettingByte = 9;
constexpr std::int32_t kMatchTimeEvent = 5;

bool UsesXmlScript()
{
    return vorta::info::GetInteger(TeamEmotion::kXmlSetting, 0) != 0;
}

// Whether this tick's record index holds a match-time event.
bool MatchTimeThisTick(const registry::RecordInfo& record)
{
    for (std::uint32_t n = 0; n < record.GetRecentEventCount(); ++n)
        if (record.GetRecentEventAny(n).kind == kMatchTimeEvent)
            return true;
    return false;
}

// Byte 9 of the general settings (the crowd's mood on), no training and no lesson running.
bool EmotionActive()
{
    registry::RefTable* table = registry::Table();
    if (table == nullptr)
        return false;
    const registry::GeneralSettings* settings = table->generalSettings.Get();
    if (settings == nullptr || settings->record.bytes[kEmotionSettingByte] != 1)
        return false;
    const registry::TrainingWork* training = table->training.Get();
    if (training != nullptr && training->IsActive())
        return false;
    const registry::StepupTutorial* tutorial = table->stepupTutorial.Get();
    return tutorial == nullptr || tutorial->lessonKind == 0;
}
} // namespace

EmotionRecord EmotionRecord::FromWords(const std::int32_t (&words)[4])
{
    return {words[0], words[1], words[2], words[3]};
}

void EmotionRecord::ToWords(std::int32_t (&words)[4]) const
{
    words[0] = changed;
    words[1] = emotionClass;
    words[2] = word;
    words[3] = emotionValue;
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos)
        {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

TeamEmotion::TeamEmotion() : SoundAiBase(kDirectorId, !UsesXmlScript())
{
    if (IsBinaryScript())
        SetScript(kScriptFolder, kScriptFile);
    else
        SetScript(kXmlFolder, kXmlFile);
}

void TeamEmotion::Update(const registry::PointerRefSet& set, EmotionRecord& record)
{
    registry::WaitControl& wait = registry::GetWaitControl(kWaitControl);
    if (m_state == 0)
    {
        if (!IsScriptLoaded())
        {
            if (LoadStep())
            {
                m_rootNode = FindNode(kRoot);
                StartSelector(m_rootNode);
            }
            return;
        }
        wait.BeginWait();
        wait.PostRequest1();
        m_state = 1;
    }
    if (m_state == 1)
    {
        if (wait.PollAnswer() == 2)
            return;
        m_state = 2;
    }
    if (!EmotionActive())
        return;
    m_tuning = static_cast<const constant::TeamEmotion*>(constant::Get(kTuningRow));
    if (m_tuning == nullptr)
        return;
    m_record = &record;
    record.changed &= ~0xFF;
    RunSelector(*this, set);
    const registry::RecordInfo* events = registry::ReadRecordInfo();
    if (events != nullptr && MatchTimeThisTick(*events))
    {
        if (record.emotionClass == 0)
            record.emotionValue -= m_tuning->downPointMin;
        else if (record.emotionClass == 4)
            record.emotionValue += m_tuning->downPointMin;
    }
    Classify(record, *m_tuning);
    m_record = nullptr;
}

bool TeamEmotion::OnItem(std::int32_t, std::uint32_t item, std::int32_t, const registry::PointerRefSet&)
{
    if (m_record == nullptr || m_tuning == nullptr)
        return false;
    std::uint32_t teamCode = 0;
    std::string text;
    if (!ResolveItem(item, teamCode, text))
        return false;
    const std::uint32_t side = EvaluatedSide();
    if (teamCode != side + 1 || text.empty())
        return false;
    const std::vector<std::string> fields = SplitText(text, '/');
    std::int32_t points = 0;
    registry::RefTable* table = registry::Table();
    const registry::ModeInfo* mode = table != nullptr ? table->mode.Get() : nullptr;
    if (fields.size() >= 4)
    {
        const bool firstColumn = mode != nullptr && mode->flagB == 1;
        points = std::atoi(fields[firstColumn ? 2 : 3].c_str());
    }
    // A strong side against one that is not gets three fifths of its points.
    if (points > 0 && mode != nullptr && mode->IsStrongSide(side) && !mode->IsStrongSide(side == 0 ? 1 : 0))
        points = points * 3 / 5;
    EmotionRecord& record = *m_record;
    if (side == 0)
    {
        record.emotionValue += points;
        if (record.emotionValue > m_tuning->gage.home_lmt)
            record.emotionValue = m_tuning->gage.home_lmt;
    }
    else
    {
        record.emotionValue -= points;
        if (record.emotionValue < m_tuning->gage.away_lmt)
            record.emotionValue = m_tuning->gage.away_lmt;
    }
    Classify(record, *m_tuning);
    return true;
}

void TeamEmotion::Classify(EmotionRecord& record, const constant::TeamEmotion& tuning)
{
    const std::int32_t v = record.emotionValue;
    std::int32_t c;
    if (v > tuning.gage.away_mid && v < tuning.gage.home_mid)
        c = 2;
    else if (v > 0)
        c = v < tuning.gage.home_max ? 1 : 0;
    else
        c = v <= tuning.gage.away_max ? 4 : 3;
    if (c != record.emotionClass)
    {
        record.emotionClass = c;
        record.changed = (record.changed & ~0xFF) | 1;
    }
}
} // namespace match
