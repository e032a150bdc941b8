#pragma once
// What the match's blocks need of the decision-tree engine, which is not built yet: the two tables
// through which trees reach the enumeration names. The answer-file table binds a tree's
// `AnswerFile` attribute to the converter of its answer nodes; the value-type table pairs a
// typed constant's type row with the name-of-value operation of its enumeration. Rows whose
// enumeration lives elsewhere stay empty until their owners fill them in here.
#include <cstdint>

namespace match
{
namespace ai_selector
{
using AnswerConverter = std::int32_t (*)(const char* text);
using ValueName = const char* (*)(std::int32_t value);

struct AnswerFileRow
{
    const char* fileName;
    AnswerConverter converter; // null: every answer converts to 0
};
constexpr std::int32_t kAnswerFileRows = 12;
const AnswerFileRow& GetAnswerFileRow(std::int32_t row);
// The row of a tree's AnswerFile name, searched in row order (so "Action.xml" is always row 0);
// -1 when no row has it.
std::int32_t FindAnswerKind(const char* fileName);
// An answer node's ConfigId converted by the row's converter; 0 for row 11 (no converter) and for
// rows outside the table.
std::int32_t ConvertAnswer(std::int32_t answerKind, const char* configId);

struct ValueTypeRow
{
    ValueName name;      // null for an untyped row
    std::int32_t count;
};
constexpr std::int32_t kValueTypeRows = 225;
// An empty row beyond 224.
const ValueTypeRow& GetValueTypeRow(std::int32_t row);
// The first of the row's names equal to the text; 0 when none matches, when the row is untyped or
// beyond 224, or when the text is null.
std::int32_t FindArgumentValue(std::int32_t row, const char* text);
} // namespace ai_selector
} // namespace match
