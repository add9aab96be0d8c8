// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/send_keys.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace tavo {

namespace {

// More repeats than anyone types by hand; a larger count is a slip, not a wish to wait minutes.
constexpr int kMaxRepeat = 1000;

struct NameEntry {
  const char* name;
  NamedKey key;
};

// Order counts: namedKeyName returns the first entry for a key, so BACKSPACE must stay ahead of BS
// and BKSP. Entries must be in capitals, since lookUpName compares upper-cased input.
constexpr std::array<NameEntry, 26> kNames{{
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
    {"ADD", NamedKey::Add},
    {"SUBTRACT", NamedKey::Subtract},
    {"MULTIPLY", NamedKey::Multiply},
    {"DIVIDE", NamedKey::Divide},
    {"BREAK", NamedKey::Break},
    {"CAPSLOCK", NamedKey::CapsLock},
    {"NUMLOCK", NamedKey::NumLock},
    {"SCROLLLOCK", NamedKey::ScrollLock},
}};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Ignores case. PRTSC, HELP and the F keys are not in the table, so namedKeyName needs the same
// extra cases.
std::optional<NamedKey> lookUpName(const std::string& name) {
  const std::string n = upper(name);
  for (const NameEntry& e : kNames)
    if (n == e.name) return e.key;
  if (n == "PRTSC") return NamedKey::PrintScreen;
  if (n == "HELP") return NamedKey::Help;
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
    int number = 0;
    for (std::size_t i = 1; i < n.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
      number = number * 10 + (n[i] - '0');
    }
    // "F12" reads as 12 and gives F1 + 11, which relies on the enum keeping F1 to F16 consecutive.
    // F0, F05 and F17 are refused.
    if (n[1] != '0' && number >= 1 && number <= 16)
      return static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 1);
  }
  return std::nullopt;
}

// One code point from UTF-8 at `i`, which moves past it; nothing when the bytes are not UTF-8.
std::optional<char32_t> decode(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  // Checked before the loop, so a sequence cut off by the end of the text is refused, not read
  // past it. `i` moves only on success.
  if (i + static_cast<std::size_t>(length) > s.size()) return std::nullopt;
  for (int k = 1; k < length; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by length: the smallest code point that needs that many bytes. C0 80 decodes to 0,
  // below 0x80, and is refused as overlong; E2 82 AC gives 0x20AC, above 0x800, and passes.
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  i += static_cast<std::size_t>(length);
  return cp;
}

// Walks the text once and stops at the first error. Modifier signs collect in `pending_` until
// emit or "(" uses them up. The bottom entry of `groups_` is never popped, so back() is valid
// throughout.
class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  ParsedKeys run() {
    ParsedKeys result;
    while (i_ < s_.size() && error_.empty()) step();
    // Tested before the open group, so "(+" gives this message.
    if (error_.empty() && pending_ != 0) error_ = "a modifier (+ ^ %) with no key after it";
    if (error_.empty() && groups_.size() > 1) error_ = "a \"(\" that is never closed";
    if (error_.empty()) {
      result.strokes = std::move(strokes_);
    } else {
      result.error = error_ + " in \"" + s_ + "\"";
    }
    return result;
  }

 private:
  void step() {
    const char c = s_[i_];
    switch (c) {
      case '+':
        ++i_;
        pending_ |= kShift;
        return;
      case '^':
        ++i_;
        pending_ |= kCtrl;
        return;
      case '%':
        ++i_;
        pending_ |= kAlt;
        return;
      case '(':
        ++i_;
        // Each entry already includes the groups around it, so emit needs only the last one. In
        // "+(a^(b))" the entries are 0, 1 and 3: `a` gets Shift, `b` gets Shift and Ctrl.
        groups_.push_back(groups_.back() | pending_);
        pending_ = 0;
        return;
      case ')':
        ++i_;
        if (groups_.size() == 1) {
          error_ = "a \")\" without \"(\"; write {)} to type it";
        } else if (pending_ != 0) {
          error_ = "a modifier (+ ^ %) with no key after it";
        } else {
          groups_.pop_back();
        }
        return;
      case '~':
        ++i_;
        emit(NamedKey::Enter, 0, 1);
        return;
      case '{':
        braces();
        return;
      case '}':
        error_ = "a \"}\" without \"{\"; write {}} to type it";
        return;
      case '\n':
        ++i_;
        emit(NamedKey::Enter, 0, 1);
        return;
      case '\r':
        ++i_;
        // "\r\n" is one Enter: the "\r" is skipped and the "\n" emits it. A lone "\r" emits its
        // own.
        if (i_ >= s_.size() || s_[i_] != '\n') emit(NamedKey::Enter, 0, 1);
        return;
      case '\t':
        ++i_;
        emit(NamedKey::Tab, 0, 1);
        return;
      default:
        break;
    }
    const std::optional<char32_t> cp = decode(s_, i_);
    if (!cp) {
      error_ = "bytes that are not UTF-8";
    } else if (*cp < 0x20 || *cp == 0x7F) {
      error_ = "a control character";
    } else {
      emit(NamedKey::Character, *cp, 1);
    }
  }

  // "{" name [" " count] "}": the character after "{" always belongs to the name, so "{}}" and
  // "{{}" name the braces themselves.
  void braces() {
    const std::size_t open = i_;
    if (open + 1 >= s_.size()) {
      error_ = "a \"{\" that is never closed";
      return;
    }
    // Starts one past the first character of the name, so "{}" alone counts as never closed.
    std::size_t close = s_.find('}', open + 2);
    if (close == std::string::npos) {
      error_ = "a \"{\" that is never closed";
      return;
    }
    std::string content = s_.substr(open + 1, close - open - 1);
    i_ = close + 1;
    int count = 1;
    const std::size_t space = content.rfind(' ');
    // A count needs a name before the space and something after it: "{LEFT 3}" splits at 4 into
    // LEFT and 3. "{ }" stays a literal space, and "{  5}" is five spaces.
    if (space != std::string::npos && space >= 1 && space + 1 < content.size()) {
      const std::string digits = content.substr(space + 1);
      bool allDigits = true;
      for (char d : digits) allDigits = allDigits && std::isdigit(static_cast<unsigned char>(d));
      if (allDigits) {
        // The length is tested first, so std::stoi sees at most four digits and cannot overflow.
        if (digits.size() > 4 || std::stoi(digits) > kMaxRepeat) {
          error_ = "a repeat count above " + std::to_string(kMaxRepeat);
          return;
        }
        count = std::stoi(digits);
        content.resize(space);
      }
    }
    std::size_t k = 0;
    const std::optional<char32_t> cp = decode(content, k);
    // Content that is exactly one code point is typed literally, so "{+}" is a plus sign. For
    // "ENTER" decode stops after the E, `k` is 1 and not 5, and the name is looked up.
    if (cp && k == content.size()) {
      if (*cp < 0x20 || *cp == 0x7F) {
        error_ = "a control character";
        return;
      }
      emit(NamedKey::Character, *cp, count);
      return;
    }
    const std::optional<NamedKey> key = lookUpName(content);
    if (!key) {
      error_ = "an unknown key name {" + content + "}";
      return;
    }
    emit(*key, 0, count);
  }

  // Pending modifiers cover one call, repeats included: "+{LEFT 3}" adds three shifted strokes,
  // and the key after it is unshifted. A count of 0 adds none but still uses them up.
  void emit(NamedKey key, char32_t character, int count) {
    const unsigned modifiers = groups_.back() | pending_;
    pending_ = 0;
    for (int n = 0; n < count; ++n) strokes_.push_back({key, character, modifiers});
  }

  // Not a copy: the text must outlive the parser, as it does in parseSendKeys, where the parser is
  // a temporary.
  const std::string& s_;
  std::size_t i_ = 0;
  unsigned pending_ = 0;
  std::vector<unsigned> groups_{0};  // the modifiers of each open group, outermost first
  std::vector<KeyStroke> strokes_;
  std::string error_;
};

}  // namespace

ParsedKeys parseSendKeys(const std::string& text) { return Parser(text).run(); }

std::string namedKeyName(NamedKey key) {
  if (key == NamedKey::Character) return "";
  if (key >= NamedKey::F1 && key <= NamedKey::F16)
    return "F" + std::to_string(static_cast<int>(key) - static_cast<int>(NamedKey::F1) + 1);
  if (key == NamedKey::PrintScreen) return "PRTSC";
  if (key == NamedKey::Help) return "HELP";
  for (const NameEntry& e : kNames)
    if (e.key == key) return e.name;
  return "";
}

}  // namespace tavo
