#pragma once
// The tuning constants' data classes. Each row of the constant file table is read into one object
// of its row's class: a ConstantData over the plain record that holds its values (ClassBase),
// filled from the row's JSON document (Read) or from its binary image in an archive (ReadBinary).
// Match code gets the object with constant::Get(row), casts it to the row's class and reads the
// members directly; it never writes them.
#include "Game/match/constant/ConstantImage.h"
#include "Game/match/constant/ConstantJson.h"
#include "Game/match/constant/MatchRecords.h"
#include "Game/match/constant/PlayerRecords.h"
#include "Game/match/constant/TeamRecords.h"
#include "Game/match/constant/TutorialRecords.h"

#include <cstddef>

namespace constant
{
// Receives every value of a data object in key order, nested records and arrays bracketed; array
// elements come without a key. Tools and tests walk objects through it.
class ValueSink
{
public:
    virtual ~ValueSink() = default;
    virtual void Int(const char* key, std::int32_t value) = 0;
    virtual void Float(const char* key, float value) = 0;
    virtual void Bool(const char* key, bool value) = 0;
    virtual void String(const char* key, const std::string& value) = 0;
    virtual void BeginRecord(const char* key) = 0;
    virtual void EndRecord() = 0;
    virtual void BeginArray(const char* key, std::size_t count) = 0;
    virtual void EndArray() = 0;
    // Bytes of the record's image that hold no value of it.
    virtual void Skip(std::size_t bytes) = 0;
};

namespace impl
{
class SinkVisitor
{
public:
    explicit SinkVisitor(ValueSink& sink) : m_sink(sink) {}

    void operator()(const char* key, std::int32_t& v) { m_sink.Int(key, v); }
    void operator()(const char* key, float& v) { m_sink.Float(key, v); }
    void operator()(const char* key, bool& v) { m_sink.Bool(key, v); }
    void operator()(const char* key, std::string& v) { m_sink.String(key, v); }
    template <class Record> void operator()(const char* key, Record& record)
    {
        m_sink.BeginRecord(key);
        record.Visit(*this);
        m_sink.EndRecord();
    }
    template <class T, std::size_t N> void operator()(const char* key, T (&array)[N])
    {
        m_sink.BeginArray(key, N);
        for (T& element : array)
            (*this)(nullptr, element);
        m_sink.EndArray();
    }
    void Skip(std::size_t bytes) { m_sink.Skip(bytes); }

private:
    ValueSink& m_sink;
};
} // namespace impl

class ConstantData
{
public:
    ConstantData() = default;
    ConstantData(const ConstantData&) = delete;
    ConstantData& operator=(const ConstantData&) = delete;
    virtual ~ConstantData() = default;

    // Fills every value from the document root; always true.
    virtual bool Read(const Json::Value& root) = 0;
    // Fills every value from a binary image of `size` bytes; false for a null image or one whose
    // values do not lie inside it (the object must then be thrown away).
    virtual bool ReadBinary(const void* image, std::size_t size) = 0;
    // Hands every value to the sink, the whole object as one record without a key.
    virtual void Describe(ValueSink& sink) = 0;

    // Data objects live on the match heap (32); null when it is exhausted.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

template <class Base> class ConstantClass : public ConstantData, public Base
{
public:
    using Record = Base;

    bool Read(const Json::Value& root) override
    {
        ReadJson(static_cast<Base&>(*this), root);
        return true;
    }
    bool ReadBinary(const void* image, std::size_t size) override
    {
        return ReadImage(static_cast<Base&>(*this), image, size);
    }
    void Describe(ValueSink& sink) override
    {
        impl::SinkVisitor visitor(sink);
        visitor(nullptr, static_cast<Base&>(*this));
    }
};

class Ball final : public ConstantClass<BallBase>
{
};
class BlockDebug final : public ConstantClass<BlockDebugBase>
{
};
class Command final : public ConstantClass<CommandBase>
{
};
class CpuLevel final : public ConstantClass<CpuLevelBase>
{
};
class Cursor final : public ConstantClass<CursorBase>
{
};
class Feint final : public ConstantClass<FeintBase>
{
};
class Injury final : public ConstantClass<InjuryBase>
{
};
class ModeMatchup final : public ConstantClass<ModeMatchupBase>
{
};
class Vik15Test final : public ConstantClass<Vik15TestBase>
{
};
class Rating final : public ConstantClass<RatingBase>
{
};
class SetplayGuideCommon final : public ConstantClass<SetplayGuideCommonBase>
{
};
// The five set-play guides share one record and one image layout, each bound to its own row.
class SetplayGuideCornerKick final : public ConstantClass<SetplayGuideKickBase>
{
};
class SetplayGuideFreeKickFar final : public ConstantClass<SetplayGuideKickBase>
{
};
class SetplayGuideFreeKickMiddle final : public ConstantClass<SetplayGuideKickBase>
{
};
class SetplayGuideFreeKickNear final : public ConstantClass<SetplayGuideKickBase>
{
};
class SetplayGuideGoalKick final : public ConstantClass<SetplayGuideKickBase>
{
};
class TeamEmotion final : public ConstantClass<TeamEmotionBase>
{
};
class Throwin final : public ConstantClass<ThrowinBase>
{
};
class Avoid final : public ConstantClass<AvoidBase>
{
};
class Ballplayer final : public ConstantClass<BallplayerBase>
{
};
class BallplayerAnalyze final : public ConstantClass<BallplayerAnalyzeBase>
{
};
class BallplayerClear final : public ConstantClass<BallplayerClearBase>
{
};
class BallplayerDebug final : public ConstantClass<BallplayerDebugBase>
{
};
class BallplayerDribble final : public ConstantClass<BallplayerDribbleBase>
{
};
class BallplayerFeint final : public ConstantClass<BallplayerFeintBase>
{
};
class BallplayerGk final : public ConstantClass<BallplayerGkBase>
{
};
class BallplayerPass final : public ConstantClass<BallplayerPassBase>
{
};
class BallplayerSetplay final : public ConstantClass<BallplayerSetplayBase>
{
};
class BallplayerShoot final : public ConstantClass<BallplayerShootBase>
{
};
class Block final : public ConstantClass<BlockBase>
{
};
class Centering final : public ConstantClass<CenteringBase>
{
};
class Contact final : public ConstantClass<ContactBase>
{
};
class Freekick final : public ConstantClass<FreekickBase>
{
};
class Gk final : public ConstantClass<GkBase>
{
};
class GoalKick final : public ConstantClass<GoalKickBase>
{
};
class LongPass final : public ConstantClass<LongPassBase>
{
};
class Matchup final : public ConstantClass<MatchupBase>
{
};
class Motivation final : public ConstantClass<MotivationBase>
{
};
class MoveOnPass final : public ConstantClass<MoveOnPassBase>
{
};
class Passget final : public ConstantClass<PassgetBase>
{
};
class Penaltykick final : public ConstantClass<PenaltykickBase>
{
};
class PlayStyle final : public ConstantClass<PlayStyleBase>
{
};
class Press final : public ConstantClass<PressBase>
{
};
class Shoot final : public ConstantClass<ShootBase>
{
};
class Sliding final : public ConstantClass<SlidingBase>
{
};
class Tackle final : public ConstantClass<TackleBase>
{
};
class Throughpass final : public ConstantClass<ThroughpassBase>
{
};
class StudiumPositionData final : public ConstantClass<StudiumPositionDataBase>
{
};
class BasePosition final : public ConstantClass<BasePositionBase>
{
};
class CenteringGet final : public ConstantClass<CenteringGetBase>
{
};
class Combination final : public ConstantClass<CombinationBase>
{
};
class Defence final : public ConstantClass<DefenceBase>
{
};
class DefenceCover final : public ConstantClass<DefenceCoverBase>
{
};
class DefenceMark final : public ConstantClass<DefenceMarkBase>
{
};
class DiagonalRun final : public ConstantClass<DiagonalRunBase>
{
};
class LineBreak final : public ConstantClass<LineBreakBase>
{
};
class Overlap final : public ConstantClass<OverlapBase>
{
};
class PairAnime final : public ConstantClass<PairAnimeBase>
{
};
class PullAway final : public ConstantClass<PullAwayBase>
{
};
class SelectorVision final : public ConstantClass<SelectorVisionBase>
{
};
class SpaceRun final : public ConstantClass<SpaceRunBase>
{
};
class Support final : public ConstantClass<SupportBase>
{
};
class TeamId final : public ConstantClass<TeamIdBase>
{
};
class TutorialNone final : public ConstantClass<TutorialNoneBase>
{
};
class TutorialSetting final : public ConstantClass<TutorialSettingBase>
{
};
} // namespace constant
