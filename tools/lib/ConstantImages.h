#pragma once
// Writers of the match's tuning-constant data: the binary image of one data object, the check that
// an authored JSON file carries every key of its row's class, and the six archives of images.
#include "Game/match/constant/ConstantData.h"
#include "tools/lib/DataWriters.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace svtools
{
// The image of the object's values, laid out as the game's image reader expects.
Bytes WriteConstantImage(constant::ConstantData& object);

// Every key of the object's class that the document lacks, and every value whose JSON type does
// not suit its member (an int takes an integer, a float any number, a bool true/false, a string a
// text, a record an object, an array an array), as "path: problem". Arrays may be shorter than
// the class's fixed size; their absent elements read as zero.
std::vector<std::string> CheckConstantDocument(constant::ConstantData& object, const Json::Value& root);

// The rows whose files lie in one directory of the constant table ("match", "player", ...), in
// table order.
std::vector<std::int32_t> ConstantRowsOf(const std::string& directory);
} // namespace svtools
