// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/send_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavo {
namespace {

// Strokes written compactly: "a", "S+A" (Shift), "C+{F4}", "CA+x", "{ENTER}".
std::string show(const KeyStroke& k) {
  // The letters come in the fixed order S, C, A, whatever order the notation used: "^+%x" shows as
  // "SCA+x".
  std::string mods;
  if (k.modifiers & kShift) mods += 'S';
  if (k.modifiers & kCtrl) mods += 'C';
  if (k.modifiers & kAlt) mods += 'A';
  std::string key;
  if (k.key == NamedKey::Character) {
    // UTF-8 back out, for readable failures.
    char32_t c = k.character;
    // One, two or three bytes by size of the code point: é (U+00E9) becomes C3 A9 and € (U+20AC)
    // becomes E2 82 AC. The last branch holds up to U+FFFF; a table row with a higher character
    // would need a four-byte form here.
    if (c < 0x80) {
      key = std::string(1, static_cast<char>(c));
    } else if (c < 0x800) {
      key = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      key = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))};
    }
  } else {
    // The braces keep a named key apart from typed characters, so {ENTER} cannot be confused with
    // the letters E, N, T, E, R.
    key = "{" + namedKeyName(k.key) + "}";
  }
  return mods.empty() ? key : mods + "+" + key;
}

// Parses text and shows each stroke. ASSERT_TRUE works only in functions returning void, so a
// parse error is recorded with EXPECT_TRUE and the caller's comparison still runs.
std::vector<std::string> strokes(const std::string& text) {
  const ParsedKeys parsed = parseSendKeys(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  std::vector<std::string> out;
  for (const KeyStroke& k : parsed.strokes) out.push_back(show(k));
  return out;
}

using S = std::vector<std::string>;

TEST(SendKeys, TurnsTheNotationIntoKeyStrokes) {
  struct Case {
    const char* text;
    S strokes;
  };
  // A modifier covers just the next key or parenthesised group, and nested groups add up: in
  // "^(a+(bc)d)" Ctrl holds for all four letters and Shift joins it for b and c. A "}" directly
  // after "{" is the key itself, so "{} 2}" is two closing braces. A repeat count of 0 is valid
  // and gives no strokes, and "\r\n" gives one Enter, as a lone "\n" does.
  const Case cases[] = {
      {"", {}},
      {"ab1", {"a", "b", "1"}},
      {"Hi!", {"H", "i", "!"}},  // the backend adds Shift where the keyboard needs it
      {"a b", {"a", " ", "b"}},
      {"+a", {"S+a"}},
      {"^{F4}", {"C+{F4}"}},
      {"%f", {"A+f"}},
      {"^+%x", {"SCA+x"}},
      {"+ab", {"S+a", "b"}},
      {"+(ab)c", {"S+a", "S+b", "c"}},
      {"^(a+(bc)d)", {"C+a", "SC+b", "SC+c", "C+d"}},
      {"(ab)", {"a", "b"}},
      {"~", {"{ENTER}"}},
      {"^~", {"C+{ENTER}"}},
      {"{ENTER 3}", {"{ENTER}", "{ENTER}", "{ENTER}"}},
      {"+{TAB 2}", {"S+{TAB}", "S+{TAB}"}},
      {"{x 3}", {"x", "x", "x"}},
      {"{  2}", {" ", " "}},
      {"{ENTER 0}", {}},
      {"{enter}{Tab}", {"{ENTER}", "{TAB}"}},
      {"{+}{^}{%}{~}{(}{)}{{}{}}", {"+", "^", "%", "~", "(", ")", "{", "}"}},
      {"^{+}", {"C++"}},
      {"{} 2}", {"}", "}"}},
      {"[x]", {"[", "x", "]"}},
      {"é€", {"é", "€"}},
      {"a\r\nb\tc\n", {"a", "{ENTER}", "b", "{TAB}", "c", "{ENTER}"}},
  };
  for (const Case& c : cases) EXPECT_EQ(strokes(c.text), c.strokes) << c.text;
}

TEST(SendKeys, KnowsEveryNamedKeyAndItsAliases) {
  struct Case {
    const char* name;
    NamedKey key;
  };
  // F9 and F10 are computed from F1, so these rows also require the function keys to have
  // consecutive values in NamedKey.
  const Case cases[] = {
      {"ENTER", NamedKey::Enter},
      {"TAB", NamedKey::Tab},
      {"ESC", NamedKey::Escape},
      {"BACKSPACE", NamedKey::Backspace},
      {"BS", NamedKey::Backspace},
      {"BKSP", NamedKey::Backspace},
      {"DELETE", NamedKey::Delete},
      {"DEL", NamedKey::Delete},
      {"INSERT", NamedKey::Insert},
      {"INS", NamedKey::Insert},
      {"HOME", NamedKey::Home},
      {"END", NamedKey::End},
      {"PGUP", NamedKey::PageUp},
      {"PGDN", NamedKey::PageDown},
      {"UP", NamedKey::Up},
      {"DOWN", NamedKey::Down},
      {"LEFT", NamedKey::Left},
      {"RIGHT", NamedKey::Right},
      {"F1", NamedKey::F1},
      {"F9", static_cast<NamedKey>(int(NamedKey::F1) + 8)},
      {"F10", static_cast<NamedKey>(int(NamedKey::F1) + 9)},
      {"F16", NamedKey::F16},
      {"ADD", NamedKey::Add},
      {"SUBTRACT", NamedKey::Subtract},
      {"MULTIPLY", NamedKey::Multiply},
      {"DIVIDE", NamedKey::Divide},
      {"BREAK", NamedKey::Break},
      {"CAPSLOCK", NamedKey::CapsLock},
      {"NUMLOCK", NamedKey::NumLock},
      {"SCROLLLOCK", NamedKey::ScrollLock},
      {"PRTSC", NamedKey::PrintScreen},
      {"HELP", NamedKey::Help},
  };
  for (const Case& c : cases) {
    const ParsedKeys parsed = parseSendKeys(std::string("{") + c.name + "}");
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error;
    // Must stop the test on failure, because the next line reads strokes[0], which does not exist
    // in an empty vector.
    ASSERT_EQ(parsed.strokes.size(), 1u) << c.name;
    // Compares the whole stroke: a named key on its own carries neither a character nor a
    // modifier.
    EXPECT_EQ(parsed.strokes[0], (KeyStroke{c.key, 0, 0})) << c.name;
  }
}

// Parsing is all or nothing. "ab+" begins with two good keys, yet the result must hold no strokes,
// so a caller cannot type half of a faulty text.
TEST(SendKeys, ATextThatDoesNotParseGivesNoStrokesAndSaysWhy) {
  struct Case {
    const char* text;
    const char* saying;
  };
  // "{}" counts as unclosed because its "}" is taken as the key, leaving nothing to close the
  // brace. 1001 is the first count over the limit, and 99999999999 does not fit in 32 bits but
  // must still be reported as a repeat count. "\xc3" starts a two-byte sequence that never
  // continues.
  const Case cases[] = {
      {"ab+", "no key after"},
      {"^", "no key after"},
      {"+(a^)", "no key after"},
      {"{ENTER", "never closed"},
      {"a{", "never closed"},
      {"{}", "never closed"},
      {"+(ab", "never closed"},
      {"ab)", "without \"(\""},
      {"a}", "without \"{\""},
      {"{F17}", "unknown key name {F17}"},
      {"{F0}", "unknown key name"},
      {"{F01}", "unknown key name"},
      {"{ENTRE}", "unknown key name {ENTRE}"},
      {"{ENTER 1001}", "repeat count above 1000"},
      {"{a 99999999999}", "repeat count"},
      {"a\x01", "control character"},
      {"\xff", "not UTF-8"},
      {"\xc3", "not UTF-8"},
      {"\xc0\xaf", "not UTF-8"},  // an overlong slash
  };
  for (const Case& c : cases) {
    const ParsedKeys parsed = parseSendKeys(c.text);
    EXPECT_FALSE(parsed.ok()) << c.text;
    EXPECT_TRUE(parsed.strokes.empty()) << c.text;
    // Matches a fragment, so the rest of the message may be reworded without touching the table.
    EXPECT_NE(parsed.error.find(c.saying), std::string::npos) << c.text << ": " << parsed.error;
  }
}

}  // namespace
}  // namespace tavo
