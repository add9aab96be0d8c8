#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_controller.h"
#include "platform/fake/fake_desktop.h"
#include "test_folder.h"

namespace tavo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// What the window holds before any file is read.
SettingsValues designValues() {
  SettingsValues v;
  v.Text1_0 = "1";
  v.Text1_3 = "5";
  v.Text1_4 = "1";
  v.Text1_5 = "1";
  v.scanHoldLabel = "scan hold :xx";
  v.Text1_1 = "5";
  return v;
}

const std::string kEmptyRow = "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const std::string kDesignFile =
    "\"1\",\"5\"\r\n"
    "\"1\",\"1\"\r\n" +
    kEmptyRow + kEmptyRow + kEmptyRow + kEmptyRow +
    "0,0,0,0,0,0\r\n"
    "\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n"
    "\"## for combo1  2 row of default val\"\r\n"
    "\"\"\r\n\"\"\r\n\"\"\r\n"
    "\"\"\r\n\"\"\r\n"
    "\"## for counter mode mod number\"\r\n"
    "0\r\n"
    "\"scan hold:xx\",\"5\"\r\n";

// Something different from the design values in every item; no commas or quotes.
SettingsValues plainSample() {
  SettingsValues v;
  v.Text1_0 = "2";
  v.Text1_3 = "30";
  v.Text1_4 = "4";
  v.Text1_5 = "6";
  for (std::size_t r = 0; r < 4; ++r)
    for (std::size_t c = 0; c < 7; ++c)
      v.stations[r][c] = std::to_string(r + 1) + "." + std::to_string(c);
  v.ticks = {1, 0, 2, 0, 1, 1};
  v.stationflags = {"1", "0", "2", "0", "1", "1"};
  v.wamppath = "/usr/bin/music-player";
  v.tvpath = "tv-program --device /dev/video0";
  v.radiopath = "radio -q";
  v.playerpath = "video-player --fs";
  v.presets = {"2:3", "4:8", "10:20"};
  v.skey1 = "{F5}";
  v.skey2 = "^p";
  v.countermod = -1234;
  v.scanHoldLabel = "scan hold:xx";
  v.Text1_1 = "7";
  return v;
}

// Texts that are hard to keep, spread over the items.
SettingsValues trickySample() {
  SettingsValues v = plainSample();
  v.Text1_0 = "";
  v.Text1_3 = " 5 ";
  v.stations[0][0] = "a,b";
  v.stations[1][6] = "\"";
  v.stations[3][3] = "";
  v.wamppath = "\"/opt/my player/wamp\" --enqueue";
  v.tvpath = "  tv,with,commas  ";
  v.presets = {"", "1:2", "say \"\"hi\"\""};
  v.skey1 = "{ENTER},\"";
  return v;
}

// What reading a written file gives back: the writer writes ticks as numbers, its own fixed label
// and always three presets.
SettingsValues asWritten(SettingsValues v) {
  for (std::size_t i = 0; i < v.ticks.size(); ++i) v.stationflags[i] = std::to_string(v.ticks[i]);
  v.scanHoldLabel = "scan hold:xx";
  v.presets.resize(3);
  return v;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// `bytes` with its line `number` (from 1) replaced by `line`.
std::string withLine(const std::string& bytes, int number, const std::string& line) {
  std::size_t start = 0;
  for (int i = 1; i < number; ++i) start = bytes.find("\r\n", start) + 2;
  const std::size_t end = bytes.find("\r\n", start);
  return bytes.substr(0, start) + line + bytes.substr(end);
}

// The first `count` lines of `bytes`.
std::string firstLines(const std::string& bytes, int count) {
  std::size_t end = 0;
  for (int i = 0; i < count; ++i) end = bytes.find("\r\n", end) + 2;
  return bytes.substr(0, end);
}

TEST(SettingsFormatTest, DesignValuesGiveTheFileByteForByte) {
  EXPECT_EQ(formatSettings(designValues()), kDesignFile);

  SettingsValues ticked = designValues();
  ticked.ticks = {0, 1, 0, 0, 1, 0};
  EXPECT_EQ(formatSettings(ticked), withLine(kDesignFile, 7, "0,1,0,0,1,0"));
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
  for (std::string* item : {&v.Text1_0, &v.Text1_3, &v.Text1_4, &v.Text1_5, &v.wamppath, &v.tvpath,
                            &v.radiopath, &v.playerpath, &v.skey1, &v.skey2, &v.Text1_1})
    *item = text;
  for (auto& row : v.stations) row.fill(text);
  v.presets = {text, text, text};

  EXPECT_EQ(parseSettings(formatSettings(v), designValues()), asWritten(v));
}

INSTANTIATE_TEST_SUITE_P(Texts, SettingsRoundTripTest,
                         ::testing::Values("a,b,c"s, "  blanks at both ends  "s, ""s, "\""s,
                                           "\"\""s, "say \"hi\", twice \"\""s, "\",\""s,
                                           "one\r\ntwo"s, "\t,"s, "nul\0inside"s, "\xff\xfe"s));

TEST(SettingsParseTest, MixedTextsSurviveWritingAndReading) {
  const SettingsValues v = trickySample();
  EXPECT_EQ(parseSettings(formatSettings(v), designValues()), asWritten(v));
}

TEST(SettingsParseTest, ItemOrderMattersNotLineBreaks) {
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

  const SettingsValues extra = parseSettings("\"x\"," + file, designValues());
  EXPECT_EQ(extra.Text1_0, "x");
  EXPECT_EQ(extra.Text1_3, "2");
  EXPECT_EQ(extra.stations[0][0], "6");
  EXPECT_EQ(extra.Text1_1, "scan hold:xx");

  const SettingsValues fewer = parseSettings(file.substr(4), designValues());
  EXPECT_EQ(fewer.Text1_0, "30");
  EXPECT_EQ(fewer.scanHoldLabel, "7");
  EXPECT_EQ(fewer.Text1_1, "5");
}

TEST(SettingsParseTest, FixedTextsAreNeverCompared) {
  const std::string file = formatSettings(plainSample());
  SettingsValues expected = plainSample();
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

  const SettingsValues ticks = parseSettings(withLine(file, 7, "3,-1,1.5,2.5,abc,\"1x\""), {});
  EXPECT_EQ(ticks.ticks, (std::array<int, 6>{2, 0, 2, 2, 0, 1}));
  EXPECT_EQ(ticks.stationflags, (std::array<std::string, 6>{"3", "-1", "1.5", "2.5", "abc", "1x"}));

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

  const SettingsValues commas = parseSettings(std::string(big.size(), ','), designValues());
  EXPECT_EQ(commas.Text1_0, "");
  EXPECT_EQ(commas.Text1_1, "");
}

// Whatever the bytes, what was read is written and read back unchanged.
TEST(SettingsParseTest, AnyBytesReadBackUnchangedAfterWriting) {
  std::mt19937 random(20240601);
  const std::string alphabet = "\",\r\n \t\0x1-.9\xff"s;
  for (int n = 0; n < 3000 && !HasFailure(); ++n) {
    std::string bytes(random() % 400, ' ');
    for (char& c : bytes) c = alphabet[random() % alphabet.size()];
    const SettingsValues read = parseSettings(bytes, plainSample());
    EXPECT_EQ(parseSettings(formatSettings(read), designValues()), asWritten(read)) << bytes;
  }
}

// A test's own program folder.

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsWriteTest, ReplacesTheFileAndKeepsItsPermissions) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  writeFile(path, "old contents, longer than the new");
  ::chmod(path.c_str(), 0640);

  std::string error;
  ASSERT_TRUE(writeFileReplacing(path, "new", error)) << error;
  EXPECT_EQ(readFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tavo.ini"});
}

TEST(SettingsWriteTest, WriteProtectedFileIsNotReplaced) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  writeFile(path, "old");
  ::chmod(path.c_str(), 0444);
  std::string error;
  EXPECT_FALSE(writeFileReplacing(path, "new", error));
  EXPECT_EQ(error, "it is write-protected");
  EXPECT_EQ(readFile(path), "old");
}

// Killed in the middle of writing, as by kill -9 during close.
void interruptedWrite(const std::string& path) {
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::signal(SIGXFSZ, SIG_DFL);
    std::string error;
    writeFileReplacing(path, std::string(1000, 'x'), error);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

TEST(SettingsWriteTest, NextWriteRemovesWhatAnInterruptedWriteLeftAndOnlyThat) {
  TestFolder folder;
  const std::string path = folder.path() + "/tavo.ini";
  writeFile(path, "old");
  interruptedWrite(path);
  interruptedWrite(path);
  EXPECT_EQ(readFile(path), "old");
  const std::vector<std::string> debris = namesIn(folder.path());
  ASSERT_EQ(debris.size(), 3u);

  const std::vector<std::string> others = {
      "other.ini.tavo-tmp.AbC123", "tavo.ini.AbC123",          "tavo.ini.tavo-tmp.AbC12",
      "tavo.ini.tavo-tmp.AbC1234", "tavo.ini.tavo-tmp.AbC-23", "xtavo.ini.tavo-tmp.AbC123"};
  for (const std::string& name : others) writeFile(folder.path() + "/" + name, "keep");
  fs::create_directory(folder.path() + "/tavo.ini.tavo-tmp.Dir123");

  std::string error;
  ASSERT_TRUE(writeFileReplacing(path, "new", error)) << error;
  EXPECT_EQ(readFile(path), "new");
  std::vector<std::string> expected = others;
  expected.push_back("tavo.ini");
  expected.push_back("tavo.ini.tavo-tmp.Dir123");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(folder.path()), expected);
}

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() { fake.system.folder = folder.path(); }

  std::string iniPath() const { return folder.path() + "/tavo.ini"; }
  std::unique_ptr<MainController> start() {
    auto app = std::make_unique<MainController>(fake.desktop, BuildInfo{});
    app->Form_Load();
    return app;
  }

  TestFolder folder;
  FakeDesktop fake;
};

TEST_F(SettingsFileTest, MissingOrEmptyFileKeepsTheDesignValuesAndCloseWritesThem) {
  for (const bool empty : {false, true}) {
    fs::remove_all(iniPath());
    if (empty) writeFile(iniPath(), "");
    const auto app = start();
    EXPECT_EQ(app->form.Text1_0.text, "1") << empty;
    EXPECT_EQ(app->form.Text1_1.text, "5") << empty;
    EXPECT_EQ(app->form.Combo1.items, (std::vector<std::string>{"3:1", "5:10"})) << empty;
    app->Form_Unload();
    EXPECT_TRUE(fake.dialogs.boxes.empty()) << empty;
    EXPECT_EQ(readFile(iniPath()), kDesignFile) << empty;
  }
}

TEST_F(SettingsFileTest, StartUpPutsEveryItemInItsPlaceAndCloseWritesItBack) {
  const SettingsValues s = trickySample();
  const std::string file = formatSettings(s);
  writeFile(iniPath(), file);
  const auto app = start();

  EXPECT_EQ(app->form.Text1_0.text, s.Text1_0);
  EXPECT_EQ(app->form.Text1_3.text, s.Text1_3);
  EXPECT_EQ(app->form.Text1_4.text, s.Text1_4);
  EXPECT_EQ(app->form.Text1_5.text, s.Text1_5);
  for (std::size_t r = 0; r < 4; ++r) EXPECT_EQ(app->form.MSFlexGrid1[r + 1], s.stations[r]) << r;
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(app->form.state.stationflags[i + 1], std::to_string(s.ticks[i])) << i;
    EXPECT_EQ(app->form.Check6[i + 1], s.ticks[i]) << i;
  }
  EXPECT_EQ(app->form.state.wamppath, s.wamppath);
  EXPECT_EQ(app->form.state.tvpath, s.tvpath);
  EXPECT_EQ(app->form.state.radiopath, s.radiopath);
  EXPECT_EQ(app->form.state.playerpath, s.playerpath);
  EXPECT_EQ(app->form.Combo1.items,
            (std::vector<std::string>{"3:1", "5:10", s.presets[0], s.presets[1], s.presets[2]}));
  EXPECT_EQ(app->form.state.skey1, s.skey1);
  EXPECT_EQ(app->form.state.skey2, s.skey2);
  EXPECT_EQ(app->form.state.countermod, s.countermod);
  EXPECT_EQ(app->form.Text1_1.text, s.Text1_1);

  app->Form_Unload();
  EXPECT_EQ(readFile(iniPath()), file);
  EXPECT_TRUE(fake.dialogs.boxes.empty());
}

TEST_F(SettingsFileTest, CloseSavesPresetEntriesTwoToFourAsTheyStandThen) {
  struct Case {
    const char* name;
    std::function<void(ComboBox&)> dimCycle;
    std::vector<std::string> nextStart;
  };
  const std::vector<Case> cases = {
      {"filled, first entries dropped",
       [](ComboBox& list) {
         list.addItem("7:7");
         list.removeItem(0);
         list.addItem("8:8");
         list.removeItem(0);
       },
       {"3:1", "5:10", "10:20", "7:7", "8:8"}},
      {"shorter than five",
       [](ComboBox& list) {
         list.removeItem(0);
         list.removeItem(0);
       },
       {"3:1", "5:10", "10:20", "", ""}},
  };
  for (const Case& c : cases) {
    writeFile(iniPath(), formatSettings(plainSample()));
    {
      const auto app = start();
      c.dimCycle(app->form.Combo1);
      app->Form_Unload();
    }
    EXPECT_EQ(start()->form.Combo1.items, c.nextStart) << c.name;
  }
}

TEST_F(SettingsFileTest, FileOfTheLimitIsRead) {
  writeFile(iniPath(), "\"1\",\"" + std::string(kMaxSettingsBytes - 5, 'a'));
  const auto app = start();
  EXPECT_EQ(app->form.Text1_3.text.size(), kMaxSettingsBytes - 5);
  EXPECT_TRUE(fake.dialogs.boxes.empty());
}

std::string unreadableText(const std::string& path, const std::string& reason) {
  return "The settings could not be read from " + path + ": " + reason +
         ". Tavo starts with its design values and will not save the settings this run.";
}

// Runs `action` without root's right to read every file, so that permissions count.
void withoutOverride(const std::function<void()>& action) {
  if (::geteuid() != 0) return action();
  ASSERT_EQ(::seteuid(65534), 0);
  action();
  ASSERT_EQ(::seteuid(0), 0);
}

TEST_F(SettingsFileTest, UnreadableFileIsSaidOnceAtStartAndNeverReplaced) {
  const std::string sample = formatSettings(plainSample());
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string reason;
    bool unprivileged = false;
  };
  const std::vector<Case> cases = {
      {"no read permission",
       [&] {
         writeFile(iniPath(), sample);
         ::chmod(iniPath().c_str(), 0200);
       },
       std::strerror(EACCES), true},
      {"a FIFO nobody writes to", [&] { ::mkfifo(iniPath().c_str(), 0600); },
       "it is not a regular file"},
      {"a folder", [&] { fs::create_directory(iniPath()); }, "it is not a regular file"},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", iniPath()); },
       "it is not a regular file"},
      {"a read that fails", [&] { fs::create_symlink("/proc/self/mem", iniPath()); },
       std::strerror(EIO)},
      {"over the limit",
       [&] {
         writeFile(iniPath(), sample + std::string(kMaxSettingsBytes + 1 - sample.size(), ' '));
       },
       "it is larger than 4 MiB"},
  };
  ::chmod(folder.path().c_str(), 0755);
  for (const Case& c : cases) {
    fs::remove_all(iniPath());
    fake.dialogs.boxes.clear();
    c.prepare();
    const fs::file_status before = fs::symlink_status(iniPath());
    const std::string bytesBefore = fs::is_regular_file(before) ? readFile(iniPath()) : "";

    std::unique_ptr<MainController> app;
    if (c.unprivileged) {
      withoutOverride([&] { app = start(); });
    } else {
      app = start();
    }
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text, unreadableText(iniPath(), c.reason)) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.title, "") << c.name;
    EXPECT_EQ(app->form.Text1_0.text, "1") << c.name;
    EXPECT_EQ(app->form.Combo1.items, (std::vector<std::string>{"3:1", "5:10"})) << c.name;

    app->form.Text1_0.text = "9";
    app->Form_Unload();
    EXPECT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).type(), before.type()) << c.name;
    EXPECT_EQ(fs::symlink_status(iniPath()).permissions(), before.permissions()) << c.name;
    if (fs::is_regular_file(before)) {
      EXPECT_TRUE(readFile(iniPath()) == bytesBefore) << c.name;
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tavo.ini"}) << c.name;
  }
}

TEST_F(SettingsFileTest, ByteOrderMarkIsSkippedAndNotWrittenBack) {
  const std::string sample = formatSettings(plainSample());
  writeFile(iniPath(), "\xEF\xBB\xBF" + sample);
  const auto app = start();
  EXPECT_EQ(app->form.Text1_0.text, "2");
  EXPECT_EQ(app->form.Text1_1.text, "7");
  app->Form_Unload();
  EXPECT_EQ(readFile(iniPath()), sample);
  EXPECT_TRUE(fake.dialogs.boxes.empty());

  // Only in front of the first item.
  EXPECT_EQ(parseSettings("\"a\",\xEF\xBB\xBF\"b\"", designValues()).Text1_3, "\xEF\xBB\xBF\"b\"");
}

TEST_F(SettingsFileTest, FileBesideTheProgramIsReadUntilTheConfigFolderHoldsACopy) {
  TestFolder beside;
  fake.system.executable = beside.path();
  const std::string besideIni = beside.path() + "/tavo.ini";
  SettingsValues other = plainSample();
  other.Text1_0 = "3";
  writeFile(besideIni, formatSettings(plainSample()));
  {
    const auto app = start();
    EXPECT_EQ(app->form.Text1_0.text, "2");
    EXPECT_EQ(app->form.state.radiopath, "radio -q");
    app->form.Text1_0.text = "3";
    app->Form_Unload();
  }
  EXPECT_EQ(readFile(iniPath()), formatSettings(other));
  EXPECT_EQ(readFile(besideIni), formatSettings(plainSample()));
  EXPECT_EQ(start()->form.Text1_0.text, "3") << "the copy is read from then on";
  EXPECT_TRUE(fake.dialogs.boxes.empty());

  fs::remove(iniPath());
  fs::remove(besideIni);
  ::mkfifo(besideIni.c_str(), 0600);
  start()->Form_Unload();
  ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
  EXPECT_EQ(fake.dialogs.boxes[0].request.text,
            unreadableText(besideIni, "it is not a regular file"));
  EXPECT_FALSE(fs::exists(iniPath())) << "no design values in front of the user's file";
}

TEST_F(SettingsFileTest, NoUsableFolderIsSaidOnceAndNothingIsSaved) {
  TestFolder beside;
  fake.system.folder = "";
  fake.system.folderProblem = "HOME is not set";
  fake.system.executable = beside.path();
  const std::string text =
      "No folder for the settings could be used (HOME is not set), so the settings will not be "
      "saved this run.";
  ASSERT_FALSE(fs::exists("/tavo.ini"));
  for (const bool fileBeside : {false, true}) {
    if (fileBeside) writeFile(beside.path() + "/tavo.ini", formatSettings(plainSample()));
    fake.dialogs.boxes.clear();
    const auto app = start();
    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << fileBeside;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text, text) << fileBeside;
    EXPECT_EQ(app->form.Text1_0.text, fileBeside ? "2" : "1") << fileBeside;
    app->Form_Unload();
    EXPECT_EQ(fake.dialogs.boxes.size(), 1u) << fileBeside;
    EXPECT_FALSE(fs::exists("/tavo.ini")) << fileBeside;
    fs::remove("/tavo.ini");
  }
  EXPECT_EQ(namesIn(beside.path()), std::vector<std::string>{"tavo.ini"});
  EXPECT_EQ(readFile(beside.path() + "/tavo.ini"), formatSettings(plainSample()));
}

TEST_F(SettingsFileTest, SymbolicLinkIsWrittenThroughToItsFile) {
  fs::create_directories(folder.path() + "/real/deeper");
  const std::string real = folder.path() + "/real/settings.ini";
  struct Case {
    const char* name;
    std::function<void()> link;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"relative", [&] { fs::create_symlink("real/settings.ini", iniPath()); }, real},
      {"absolute", [&] { fs::create_symlink(real, iniPath()); }, real},
      {"a chain of two",
       [&] {
         fs::create_symlink("../settings.ini", folder.path() + "/real/deeper/link");
         fs::create_symlink("real/deeper/link", iniPath());
       },
       real},
      {"to a file not yet there", [&] { fs::create_symlink("real/new.ini", iniPath()); },
       folder.path() + "/real/new.ini"},
  };
  for (const Case& c : cases) {
    fs::remove(iniPath());
    fs::remove(folder.path() + "/real/deeper/link");
    writeFile(real, formatSettings(plainSample()));
    ::chmod(real.c_str(), 0640);
    c.link();
    const auto app = start();
    app->form.Text1_1.text = "8";
    app->Form_Unload();

    EXPECT_TRUE(fs::is_symlink(iniPath())) << c.name;
    EXPECT_EQ(readFile(iniPath()), readFile(c.file)) << c.name;
    EXPECT_EQ(start()->form.Text1_1.text, "8") << c.name;
    if (c.file == real) {
      EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640)) << c.name;
    }
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"real", "tavo.ini"})) << c.name;
    EXPECT_TRUE(fake.dialogs.boxes.empty()) << c.name;
    fs::remove(folder.path() + "/real/new.ini");
  }
  EXPECT_EQ(namesIn(folder.path() + "/real"), (std::vector<std::string>{"deeper", "settings.ini"}));
}

TEST_F(SettingsFileTest, WriteProtectedFileIsReadSaidOnceAndKept) {
  const std::string sample = formatSettings(plainSample());
  writeFile(iniPath(), sample);
  ::chmod(iniPath().c_str(), 0444);
  const auto app = start();
  EXPECT_EQ(app->form.Text1_0.text, "2");
  ASSERT_EQ(fake.dialogs.boxes.size(), 1u);
  EXPECT_EQ(
      fake.dialogs.boxes[0].request.text,
      iniPath() + " is write-protected, so changes to the settings will not be saved this run.");
  app->form.Text1_0.text = "9";
  app->Form_Unload();
  EXPECT_EQ(fake.dialogs.boxes.size(), 1u);
  EXPECT_EQ(readFile(iniPath()), sample);
  EXPECT_EQ(fs::status(iniPath()).permissions(), fs::perms(0444));
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"tavo.ini"});
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* name;
    std::function<std::string()> prepare;  // the program folder
    int error;
  };
  const std::string oldFile = formatSettings(plainSample());
  const std::vector<Case> cases = {
      {"folder missing", [&] { return folder.path() + "/gone"; }, ENOENT},
      {"folder is a file",
       [&] {
         writeFile(folder.path() + "/plain", "x");
         return folder.path() + "/plain";
       },
       ENOTDIR},
      {"disk full",
       [&] {
         fs::create_directory(folder.path() + "/full");
         writeFile(folder.path() + "/full/tavo.ini", oldFile);
         return folder.path() + "/full";
       },
       EFBIG},
  };
  for (const Case& c : cases) {
    fake.system.folder = c.prepare();
    const std::string path = fake.system.folder + "/tavo.ini";
    fake.dialogs.boxes.clear();
    const auto app = start();
    app->form.Text1_0.text = "9";
    const auto before = fs::is_directory(fake.system.folder) ? namesIn(fake.system.folder)
                                                             : std::vector<std::string>{};

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    if (c.error == EFBIG) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit small = saved;
      small.rlim_cur = 16;
      ::setrlimit(RLIMIT_FSIZE, &small);
    }
    app->Form_Unload();
    ::setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_EQ(fake.dialogs.boxes.size(), 1u) << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.text,
              "The settings could not be saved to " + path + ": " + std::strerror(c.error))
        << c.name;
    EXPECT_EQ(fake.dialogs.boxes[0].request.title, "") << c.name;
    if (fs::is_directory(fake.system.folder)) {
      EXPECT_EQ(namesIn(fake.system.folder), before) << c.name;
    }
    if (c.error == EFBIG) {
      EXPECT_EQ(readFile(path), oldFile) << c.name;
    }
  }
}

}  // namespace
}  // namespace tavo
