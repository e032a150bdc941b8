#pragma once
// The one running match object: its constructor makes itself the running match, its destructor
// and the reference table's teardown forget it.
namespace match
{
class Match;

Match* GetRunningMatch();
void SetRunningMatch(Match* match);
} // namespace match
