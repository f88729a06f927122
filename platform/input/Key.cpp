/*
 * Translates between keys and their names by scanning one small table in both directions.
 * KeyFromName ignores case and also takes two aliases, while KeyName gives back the table's own
 * spelling.
 */
#include "platform/input/Key.h"

#include <cctype>
#include <string>

namespace tv {

namespace {
struct Named {
    Key key;
    const char* name;
};
constexpr Named kNames[] = {
    {Key::W, "W"},       {Key::A, "A"},           {Key::S, "S"},         {Key::D, "D"},
    {Key::Up, "Up"},     {Key::Down, "Down"},     {Key::Left, "Left"},   {Key::Right, "Right"},
    {Key::Space, "Space"}, {Key::Escape, "Escape"}, {Key::Tab, "Tab"},   {Key::Enter, "Return"},
    {Key::LeftShift, "Left Shift"}, {Key::RightShift, "Right Shift"},
    {Key::E, "E"},       {Key::Q, "Q"},           {Key::R, "R"},         {Key::F, "F"},
    {Key::I, "I"},       {Key::C, "C"},           {Key::B, "B"},
    {Key::F1, "F1"},     {Key::F2, "F2"},         {Key::F3, "F3"},
};

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}
}  // namespace

Key KeyFromName(std::string_view name) {
    for (const Named& n : kNames) {
        if (SameLetters(name, n.name)) return n.key;
    }
    // Aliases stay out of the table so each key has one name to give back: "enter" yields
    // Key::Enter, whose KeyName is "Return".
    if (SameLetters(name, "Esc")) return Key::Escape;
    if (SameLetters(name, "Enter")) return Key::Enter;
    return Key::Unknown;
}

const char* KeyName(Key key) {
    for (const Named& n : kNames) {
        if (n.key == key) return n.name;
    }
    return "Unknown";
}

}  // namespace tv
