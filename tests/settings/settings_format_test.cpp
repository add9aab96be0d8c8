// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_format.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "settings/settings_samples.h"

namespace tavo {
namespace {

using namespace std::string_literals;

// What reading a written file gives back: the writer writes ticks as numbers, its own fixed label
// and always three presets.
SettingsValues asWritten(SettingsValues v) {
  // Reading keeps a tick's text beside its number, for example "1.5" with the number 2. Just the
  // number is written, so the text comes back as "2".
  for (std::size_t i = 0; i < v.ticks.size(); ++i) v.stationflags[i] = std::to_string(v.ticks[i]);
  v.scanHoldLabel = "scan hold:xx";
  // Fills a shorter list with empty texts: a file that ended after one preset comes back with that
  // one and two empty ones.
  v.presets.resize(3);
  return v;
}

// The search goes on behind the inserted text. Otherwise replacing "," by ",\r\n" would find its
// own comma again and never end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// `bytes` with its line `number` (from 1) replaced by `line`.
std::string withLine(const std::string& bytes, int number, const std::string& line) {
  std::size_t start = 0;
  // Each round steps past one CR LF pair. The line must exist: a failed search returns npos, and
  // adding 2 to that wraps round to 1.
  for (int i = 1; i < number; ++i) start = bytes.find("\r\n", start) + 2;
  const std::size_t end = bytes.find("\r\n", start);
  // The rest begins with the old line's CR LF, so `line` is passed without a line end. It may hold
  // several items separated by commas.
  return bytes.substr(0, start) + line + bytes.substr(end);
}

// The first `count` lines of `bytes`.
std::string firstLines(const std::string& bytes, int count) {
  std::size_t end = 0;
  // Stepping over both bytes keeps the end of the last line in the result.
  for (int i = 0; i < count; ++i) end = bytes.find("\r\n", end) + 2;
  return bytes.substr(0, end);
}

TEST(SettingsFormatTest, DesignValuesGiveTheFileByteForByte) {
  EXPECT_EQ(formatSettings(designValues()), kDesignFile);

  SettingsValues ticked = designValues();
  ticked.ticks = {0, 1, 0, 0, 1, 0};
  EXPECT_EQ(formatSettings(ticked), withLine(kDesignFile, 7, "0,1,0,0,1,0"));
}

TEST(SettingsFormatTest, TheDimOfOnlyTheProgramsIsALineOfItsOwnThatAFileWithoutItReadsAsTheMaster) {
  SettingsValues programs = designValues();
  programs.dimprograms = 1;
  const std::string file = formatSettings(programs);
  // The value 0 adds no line at all, which keeps the design file as it was. With 1, a labelled
  // line follows the last regular item.
  EXPECT_EQ(file, kDesignFile + "\"dim only the programs:0/1\",1\r\n");
  EXPECT_EQ(parseSettings(file, designValues()).dimprograms, 1);

  // The defaults passed in say 1, yet each of these files must give 0. Unlike the other items,
  // this one does not fall back to its default when its line is missing.
  SettingsValues chosenBefore = designValues();
  chosenBefore.dimprograms = 1;
  for (const std::string& older : {kDesignFile, kDesignFile + "\"dim only the programs:0/1\",x\r\n",
                                   kDesignFile + "\"dim only the programs:0/1\",0\r\n"}) {
    SCOPED_TRACE(older);
    EXPECT_EQ(parseSettings(older, chosenBefore).dimprograms, 0);
  }
}

TEST(SettingsFormatTest, QuoteInsideTextIsWrittenDoubled) {
  SettingsValues v = designValues();
  v.skey1 = "say \"hi\"";
  EXPECT_EQ(formatSettings(v), withLine(kDesignFile, 16, "\"say \"\"hi\"\"\""));
}

class SettingsRoundTripTest : public ::testing::TestWithParam<std::string> {};

TEST_P(SettingsRoundTripTest, TextInEveryItemSurvivesWritingAndReading) {
  SettingsValues v = plainSample();
  const std::string& text = GetParam();
  // The scan hold label is left out because the writer puts its own fixed text there. The ticks
  // and the counter are numbers and cannot take a text.
  for (std::string* item : {&v.Text1_0, &v.Text1_3, &v.Text1_4, &v.Text1_5, &v.wamppath, &v.tvpath,
                            &v.radiopath, &v.playerpath, &v.skey1, &v.skey2, &v.Text1_1})
    *item = text;
  for (auto& row : v.stations) row.fill(text);
  v.presets = {text, text, text};

  // The defaults differ from the sample, so an item that was not really read back shows up as a
  // difference.
  EXPECT_EQ(parseSettings(formatSettings(v), designValues()), asWritten(v));
}

// The s suffix keeps the full length of each literal, so the text with a zero byte is not cut
// there. The other hard ones are a lone quote, a text that looks like the border between two
// items, and a line break inside quotes.
INSTANTIATE_TEST_SUITE_P(Texts, SettingsRoundTripTest,
                         ::testing::Values("a,b,c"s, "  blanks at both ends  "s, ""s, "\""s,
                                           "\"\""s, "say \"hi\", twice \"\""s, "\",\""s,
                                           "one\r\ntwo"s, "\t,"s, "nul\0inside"s, "\xff\xfe"s));

TEST(SettingsParseTest, MixedTextsSurviveWritingAndReading) {
  const SettingsValues v = trickySample();
  EXPECT_EQ(parseSettings(formatSettings(v), designValues()), asWritten(v));
}

TEST(SettingsParseTest, ItemOrderMattersNotLineBreaks) {
  // The sample's texts hold no commas or line breaks, so the edits below touch separators only and
  // the values must stay equal.
  const std::string file = formatSettings(plainSample());
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
  };
  const std::vector<Case> cases = {
      {"all on one line", [](std::string& s) { replaceAll(s, "\r\n", ","); }},
      {"every item on its own line", [](std::string& s) { replaceAll(s, ",", "\r\n"); }},
      {"break after each comma", [](std::string& s) { replaceAll(s, ",", ",\r\n"); }},
      {"LF line ends", [](std::string& s) { replaceAll(s, "\r\n", "\n"); }},
      {"CR line ends", [](std::string& s) { replaceAll(s, "\r\n", "\r"); }},
      {"blank lines and blanks before items",
       [](std::string& s) {
         replaceAll(s, "\r\n", "\r\n\r\n  \t");
         replaceAll(s, ",", ", \t");
       }},
      {"no final line end", [](std::string& s) { s.resize(s.size() - 2); }},
  };
  for (const Case& c : cases) {
    std::string bytes = file;
    c.edit(bytes);
    EXPECT_EQ(parseSettings(bytes, designValues()), plainSample()) << c.name;
  }
}

TEST(SettingsParseTest, OneItemMoreOrLessShiftsEveryLaterValue) {
  const std::string file = formatSettings(plainSample());

  // One item in front moves the others on by one: "2" goes to Text1_3, "30" to Text1_4, "4" to
  // Text1_5 and "6" to the first station. At the end the label lands in Text1_1 and "7" is left
  // over.
  const SettingsValues extra = parseSettings("\"x\"," + file, designValues());
  EXPECT_EQ(extra.Text1_0, "x");
  EXPECT_EQ(extra.Text1_3, "2");
  EXPECT_EQ(extra.stations[0][0], "6");
  EXPECT_EQ(extra.Text1_1, "scan hold:xx");

  // Four characters are the quoted 2 and its comma, so "30" becomes the first item. The last place
  // finds no item and keeps the default "5".
  const SettingsValues fewer = parseSettings(file.substr(4), designValues());
  EXPECT_EQ(fewer.Text1_0, "30");
  EXPECT_EQ(fewer.scanHoldLabel, "7");
  EXPECT_EQ(fewer.Text1_1, "5");
}

TEST(SettingsParseTest, FixedTextsAreNeverCompared) {
  const std::string file = formatSettings(plainSample());
  SettingsValues expected = plainSample();
  // Each of these has to count as exactly one item, or the values after it would shift. That
  // includes the comma inside quotes and the text that follows a closing quote.
  for (const std::string& other : {"\"other\""s, "\"\""s, "12345"s, "\"a,b\""s, "  \"x\"junk"s}) {
    expected.scanHoldLabel = "scan hold:xx";
    EXPECT_EQ(parseSettings(withLine(file, 12, other), designValues()), expected) << other;
    EXPECT_EQ(parseSettings(withLine(file, 18, other), designValues()), expected) << other;
    const SettingsValues label =
        parseSettings(withLine(file, 20, other + ",\"7\""), designValues());
    expected.scanHoldLabel = label.scanHoldLabel;
    EXPECT_EQ(label, expected) << other;
  }
}

TEST(SettingsParseTest, ShortFileKeepsDefaultsForMissingItems) {
  const SettingsValues s = plainSample();
  const std::string file = formatSettings(s);
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(SettingsValues&)> itemsRead;
  };
  const std::vector<Case> cases = {
      {"empty", "", [](SettingsValues&) {}},
      {"blanks and line ends only", " \r\n\t\n\r\n", [](SettingsValues&) {}},
      {"lines 1 to 2", firstLines(file, 2),
       [&](SettingsValues& v) {
         v.Text1_0 = s.Text1_0;
         v.Text1_3 = s.Text1_3;
         v.Text1_4 = s.Text1_4;
         v.Text1_5 = s.Text1_5;
       }},
      {"inside a quoted item", "\"2\",\"3",
       [](SettingsValues& v) {
         // The quote around 3 is never closed: the item ends with the input and still counts.
         v.Text1_0 = "2";
         v.Text1_3 = "3";
       }},
      {"three ticks", firstLines(file, 6) + "1,0,2",
       [&](SettingsValues& v) {
         v.Text1_0 = s.Text1_0;
         v.Text1_3 = s.Text1_3;
         v.Text1_4 = s.Text1_4;
         v.Text1_5 = s.Text1_5;
         v.stations = s.stations;
         // The three missing ticks keep the default number 0 and an empty text, not the text "0".
         v.ticks = {1, 0, 2, 0, 0, 0};
         v.stationflags = {"1", "0", "2", "", "", ""};
       }},
      {"one preset", firstLines(file, 13),
       [&](SettingsValues& v) {
         v = s;
         v.presets = {"2:3"};
         v.skey1 = v.skey2 = "";
         v.countermod = 0;
         v.scanHoldLabel = "scan hold :xx";
         v.Text1_1 = "5";
       }},
      {"no last line", firstLines(file, 19),
       [&](SettingsValues& v) {
         v = s;
         v.scanHoldLabel = "scan hold :xx";
         v.Text1_1 = "5";
       }},
  };
  for (const Case& c : cases) {
    SettingsValues expected = designValues();
    c.itemsRead(expected);
    EXPECT_EQ(parseSettings(c.bytes, designValues()), expected) << c.name;
  }
}

TEST(SettingsParseTest, TicksAndCounterModGetTheNearestValidValue) {
  const std::string file = formatSettings(plainSample());

  // Numbers are held within 0 to 2, halves go to the even neighbour (1.5 and 2.5 both give 2), a
  // leading number counts and other text gives 0. The flag texts stay as they were in the file.
  const SettingsValues ticks = parseSettings(withLine(file, 7, "3,-1,1.5,2.5,abc,\"1x\""), {});
  EXPECT_EQ(ticks.ticks, (std::array<int, 6>{2, 0, 2, 2, 0, 1}));
  EXPECT_EQ(ticks.stationflags, (std::array<std::string, 6>{"3", "-1", "1.5", "2.5", "abc", "1x"}));

  // The range is that of a 16-bit integer, so 32768 becomes 32767 and -40000 becomes -32768.
  // Halves go to the even neighbour here too: 2.5 gives 2 but 3.5 gives 4.
  const struct {
    std::string item;
    std::int16_t countermod;
  } counters[] = {{"32767", 32767}, {"32768", 32767}, {"1e9", 32767}, {"-40000", -32768},
                  {"12abc", 12},    {"2.5", 2},       {"3.5", 4},     {"x", 0},
                  {"\"\"", 0},      {"\"-7\"", -7}};
  for (const auto& c : counters)
    EXPECT_EQ(parseSettings(withLine(file, 19, c.item), {}).countermod, c.countermod) << c.item;
}

TEST(SettingsParseTest, BinaryBytesAreReadAsText) {
  // The input has three items, so the fourth field keeps its default "1". Zero bytes are ordinary
  // text, inside and outside quotes.
  const SettingsValues v = parseSettings("\"a\0b\",\xff\xfe\0,\x01"s, designValues());
  EXPECT_EQ(v.Text1_0, "a\0b"s);
  EXPECT_EQ(v.Text1_3, "\xff\xfe\0"s);
  EXPECT_EQ(v.Text1_4, "\x01");
  EXPECT_EQ(v.Text1_5, "1");
}

TEST(SettingsParseTest, MegabytesWithoutLineEndsReadQuickly) {
  const std::string big(8 * 1024 * 1024, 'x');

  const SettingsValues unquoted = parseSettings(big + ",y", designValues());
  EXPECT_EQ(unquoted.Text1_0, big);
  EXPECT_EQ(unquoted.Text1_3, "y");

  const SettingsValues openQuote = parseSettings("\"" + big, designValues());
  EXPECT_EQ(openQuote.Text1_0, big);
  EXPECT_EQ(openQuote.Text1_3, "5");

  // Far more items than there are places: each place gets an empty text instead of its default,
  // and the surplus is ignored.
  const SettingsValues commas = parseSettings(std::string(big.size(), ','), designValues());
  EXPECT_EQ(commas.Text1_0, "");
  EXPECT_EQ(commas.Text1_1, "");
}

// Whatever the bytes, what was read is written and read back unchanged.
TEST(SettingsParseTest, AnyBytesReadBackUnchangedAfterWriting) {
  // A fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  // Mostly characters with a meaning to the parser, so that short inputs already reach odd
  // mixtures of quotes, separators and numbers.
  const std::string alphabet = "\",\r\n \t\0x1-.9\xff"s;
  for (int n = 0; n < 3000 && !HasFailure(); ++n) {
    std::string bytes(random() % 400, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    // The first reading fills gaps from the plain sample and the second from the design values. A
    // value that was not written would therefore come back different.
    const SettingsValues read = parseSettings(bytes, plainSample());
    EXPECT_EQ(parseSettings(formatSettings(read), designValues()), asWritten(read)) << bytes;
  }
}

}  // namespace
}  // namespace tavo
