#pragma once
// A borrowed {pointer, length} view of narrow text, the form in which names reach the game loop.
// A null C string is the empty text.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace vorta::game
{
struct TextRef
{
    const char* text = nullptr;
    std::uint32_t length = 0;

    constexpr TextRef() = default;
    TextRef(const char* cString)
        : text(cString), length(cString != nullptr ? static_cast<std::uint32_t>(std::strlen(cString)) : 0)
    {
    }
    // A null pointer is the empty text whatever length comes with it.
    constexpr TextRef(const char* t, std::uint32_t n) : text(t), length(t != nullptr ? n : 0) {}
    TextRef(std::string_view s) : TextRef(s.data(), Clip(s.size())) {}
    TextRef(const std::string& s) : TextRef(std::string_view(s)) {}

    constexpr bool IsEmpty() const { return length == 0; }
    std::string_view View() const
    {
        return length == 0 ? std::string_view() : std::string_view(text, length);
    }

private:
    // Texts past 4 GB are not names; they become the empty text rather than a wrapped length.
    static constexpr std::uint32_t Clip(std::size_t n)
    {
        return n > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(n);
    }
};
} // namespace vorta::game
