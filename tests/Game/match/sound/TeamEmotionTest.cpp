#include "Game/match/constant/ConstantData.h"
#include "Game/match/constant/ConstantManager.h"
#include "Game/match/registry/GeneralSettings.h"
#include "Game/match/registry/ModeInfo.h"
#include "Game/match/registry/WaitControl.h"
#include "Game/match/sound/TeamEmotion.h"
#include "Game/match/support/MatchState.h"
#include "Game/seam/GameServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace match_test
{
namespace
{
namespace ai = sound::app::ai;

TEST(TeamEmotionText, SplitText)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(match::SplitText("a/b/12/7", '/'), (V{"a", "b", "12", "7"}));
    EXPECT_EQ(match::SplitText("plain", '/'), (V{"plain"}));
    EXPECT_EQ(match::SplitText("a//", '/'), (V{"a", "", ""}));
    EXPECT_EQ(match::SplitText("", '/'), (V{""}));
}

class TeamEmotionTest : public MatchStateFixture
{
protected:
    void SetUp() override
    {
        MatchStateFixture::SetUp();
        ASSERT_TRUE(constant::Manager::Create());
        sys::SetDataRoot(SV_BUILD_DIR "/Data/");
        std::int32_t row = -1;
        ASSERT_TRUE(constant::Manager::GetInstance()->LoadByPath(row, "cpk_dat/common/match/constant/match/teamEmotion.json"));
        ASSERT_EQ(row, 16);
        tuning = static_cast<const constant::TeamEmotion*>(constant::Get(16));
        ASSERT_NE(tuning, nullptr);
        ASSERT_EQ(tuning->gage.away_lmt, -100);
        table->generalSettings.GetWrite()->record.bytes[9] = 1;
        table->generalSettings.CopyWriteToRead();
        mr::GetWaitControl(2).Reset();
    }
    void TearDown() override
    {
        ai::InstallScripts(nullptr);
        constant::Manager::Destroy();
        sys::SetDataRoot("./Data/");
        MatchStateFixture::TearDown();
    }
    // Runs the director until it is active, the match control answering wait control 2.
    void Activate(match::TeamEmotion& emotion)
    {
        emotion.Update(set, record);
        EXPECT_EQ(emotion.GetLoadState(), 0u) << "the first update loads the script";
        emotion.Update(set, record);
        EXPECT_EQ(emotion.GetLoadState(), 1u);
        emotion.Update(set, record);
        EXPECT_EQ(emotion.GetLoadState(), 1u) << "no answer yet";
        EXPECT_EQ(mr::GetWaitControl(2).TakeRequest(), 1);
        mr::GetWaitControl(2).Answer(1);
    }
    void MatchTime()
    {
        mr::RecordEvent event = mr::RecordEvent::Fresh();
        event.kind = 5;
        Record().AddEvent(event);
    }

    const constant::TeamEmotion* tuning = nullptr;
    mr::PointerRefSet set;
    match::EmotionRecord record;
};

TEST_F(TeamEmotionTest, ClassesOfTheGauge)
{
    struct Case
    {
        std::int32_t value, emotionClass;
    };
    for (const Case& c : {Case{0, 2}, Case{49, 2}, Case{50, 1}, Case{79, 1}, Case{80, 0}, Case{-49, 2},
                          Case{-50, 3}, Case{-79, 3}, Case{-80, 4}, Case{-100, 4}})
    {
        match::EmotionRecord r;
        r.emotionClass = 7;
        r.emotionValue = c.value;
        match::TeamEmotion::Classify(r, *tuning);
        EXPECT_EQ(r.emotionClass, c.emotionClass) << c.value;
        EXPECT_EQ(r.changed, 1);
    }
    // A gauge without a neutral band: 0 is class 3 or 4, never 1.
    constant::TeamEmotion narrow;
    narrow.gage.home_mid = 0;
    narrow.gage.away_mid = 0;
    narrow.gage.away_max = -10;
    match::EmotionRecord zero;
    match::TeamEmotion::Classify(zero, narrow);
    EXPECT_EQ(zero.emotionClass, 3);
    narrow.gage.away_max = 0;
    match::TeamEmotion::Classify(zero, narrow);
    EXPECT_EQ(zero.emotionClass, 4);
}

TEST_F(TeamEmotionTest, ScriptItemsPushTheValueAndMatchTimeLetsItDrift)
{
    const std::vector<ai::InstalledScript> scripts = {{match::TeamEmotion::kScriptFolder,
                                                       match::TeamEmotion::kScriptFile,
                                                       "TE_ROOT",
                                                       {{0, 1, true, "GOAL/home/12/7"},
                                                        {1, 1, true, "GOAL/away/40/40"}, // wrong team code
                                                        {1, 2, true, "CHANCE/away/3"},   // three fields: 0
                                                        {0, 1, false, "x/y/50/50"},      // not a point item
                                                        {0, 1, true, ""}}}};
    ai::InstallScripts(&scripts);
    match::TeamEmotion emotion;
    EXPECT_TRUE(emotion.IsBinaryScript());
    Activate(emotion);
    emotion.Update(set, record);
    EXPECT_EQ(emotion.GetLoadState(), 2u);
    EXPECT_EQ(record.emotionValue, 7) << "the fourth field while the MODE flag word is not 1";
    table->mode.Get()->flagB = 1;
    emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, 19);
    table->mode.Get()->sides[0].rating = 85; // strong against a side of no rating
    emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, 26) << "12 points count as 7";
    for (int i = 0; i < 20; ++i)
        emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, 100) << "limited at home_lmt";
    EXPECT_EQ(record.emotionClass, 0);

    // Match time in class 0 drifts back by downPointMin, beyond the limit checks.
    ai::InstallScripts(nullptr);
    match::TeamEmotion quiet;
    Activate(quiet);
    MatchTime();
    record.changed = 1;
    quiet.Update(set, record);
    EXPECT_EQ(record.emotionValue, 99);
    EXPECT_EQ(record.changed, 0) << "cleared at the start of an active update";
    record.emotionValue = 10;
    record.emotionClass = 2;
    quiet.Update(set, record);
    EXPECT_EQ(record.emotionValue, 10) << "class 2 does not drift";
    record.emotionValue = -100;
    record.emotionClass = 4;
    quiet.Update(set, record);
    EXPECT_EQ(record.emotionValue, -99);
}

TEST_F(TeamEmotionTest, NothingMovesWhileTheSettingIsOffOrALessonRuns)
{
    const std::vector<ai::InstalledScript> scripts = {
        {match::TeamEmotion::kScriptFolder, match::TeamEmotion::kScriptFile, "TE_ROOT", {{1, 2, true, "a/b/5/5"}}}};
    ai::InstallScripts(&scripts);
    match::TeamEmotion emotion;
    Activate(emotion);
    Tutorial().lessonKind = 3;
    Publish();
    emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, 0);
    Tutorial().lessonKind = 0;
    Publish();
    table->generalSettings.GetWrite()->record.bytes[9] = 0;
    table->generalSettings.CopyWriteToRead();
    emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, 0);
    table->generalSettings.GetWrite()->record.bytes[9] = 1;
    table->generalSettings.CopyWriteToRead();
    emotion.Update(set, record);
    EXPECT_EQ(record.emotionValue, -5) << "away points are subtracted";

    std::int32_t words[4] = {};
    record.ToWords(words);
    EXPECT_EQ(words[3], -5);
    EXPECT_EQ(match::EmotionRecord::FromWords(words).emotionValue, -5);
}
} // namespace
} // namespace match_test
