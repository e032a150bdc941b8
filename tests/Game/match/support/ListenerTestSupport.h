#pragma once
// Game-loop helpers for the match listener tests: a match object that counts the operations it
// receives, a listener that recomputes the run flag as the command listener does, and a listener
// that posts scripted messages (they reach every listener on the next tick).
#include "Game/match/listener/MatchListeners.h"
#include "Game/match/main/MatchMessages.h"
#include "vorta/game/dispatcher/Queue.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace match_test
{
class CountingObject : public match_system::ObjectInterface
{
public:
    void Exec(const match_system::DispatchContext&, float dt) override
    {
        ++exec;
        lastDt = dt;
        log.push_back("exec");
    }
    void ExecSerial(const match_system::DispatchContext&) override
    {
        ++serial;
        log.push_back("serial");
    }
    void CommitRegistry(const match_system::DispatchContext&) override { ++commit; }
    void ExecDraw() override { ++draw; }
    void PreCollision() override { ++pre; }
    void PostCollision() override { ++post; }
    void OnMessage1050001() override { ++start; }
    void OnMessage1050025() override { ++prepare; }
    void OnMessage105000c() override { ++replayBegin; }
    void OnMessage105000e() override { ++replayEnd; }
    void OnMessage4() override { ++four; }
    void OnMessage1ff0001() override { ++records; }
    void OnMessage(const match_system::DispatchContext&, const vorta::game::MessageRecord& m) override
    {
        other.push_back(m.kind);
    }

    int exec = 0, serial = 0, commit = 0, draw = 0, pre = 0, post = 0, start = 0, prepare = 0;
    int replayBegin = 0, replayEnd = 0, four = 0, records = 0;
    float lastDt = 0.0f;
    std::vector<std::uint32_t> other;
    std::vector<std::string> log;
};

// Category "command": recomputes the process-wide run flag every tick, as the command listener
// does, from its own parallel listener.
class RunFlagListener final : public vorta::game::Listener
{
public:
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override
    {
        if (message.kind == match::message::kTick)
        {
            parallel.UpdateRunFlag();
            return 0;
        }
        return parallel.HandleMessage(this, context, message);
    }
    match::ParallelListener parallel{0};
};

// Category "basic": on tick n (counted from 1) posts the messages scripted for it.
class PosterListener final : public vorta::game::Listener
{
public:
    struct Post
    {
        std::uint32_t kind;
        std::vector<std::uint8_t> payload;
    };
    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override
    {
        if (message.kind != match::message::kTick)
            return 0;
        ++tick;
        auto found = script.find(tick);
        if (found != script.end())
            for (const Post& post : found->second)
                vorta::game::impl::Queue::PostMessage(context.output, post.kind, 0, 0,
                                                      post.payload.empty() ? nullptr : post.payload.data(),
                                                      static_cast<std::uint32_t>(post.payload.size()));
        return 0;
    }
    void At(std::uint32_t onTick, std::uint32_t kind, std::vector<std::uint8_t> payload = {})
    {
        script[onTick].push_back({kind, std::move(payload)});
    }

    std::uint32_t tick = 0;
    std::map<std::uint32_t, std::vector<Post>> script;
};

// A message record with its payload, for calling listeners directly.
struct MessageBuffer
{
    explicit MessageBuffer(std::uint32_t kind, std::vector<std::uint8_t> payload = {})
    {
        words.assign(4 + (payload.size() + 3) / 4, 0);
        auto* record = reinterpret_cast<vorta::game::MessageRecord*>(words.data());
        record->kind = kind;
        record->size = static_cast<std::uint32_t>(16 + ((payload.size() + 3) & ~std::size_t(3)));
        if (!payload.empty())
            std::memcpy(record->Payload(), payload.data(), payload.size());
    }
    const vorta::game::MessageRecord& Get() const
    {
        return *reinterpret_cast<const vorta::game::MessageRecord*>(words.data());
    }
    std::vector<std::uint32_t> words;
};
} // namespace match_test
