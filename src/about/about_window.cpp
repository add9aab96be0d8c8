// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/about_window.h"

#include <array>
#include <string_view>

namespace tavo {

namespace {

constexpr std::string_view kProgramTitle = "Tavo";
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;

// The line break in both texts built below; no line feed is added.
constexpr char kCR = '\r';
constexpr double kTextPoints = 9.75;
constexpr double kRequestPoints = 8.25;
// The view maps this family to one that carries the Thai glyphs of the request.
constexpr std::string_view kThaiCapableFamily = "Tahoma";

std::string titleVersion() {
  return std::string(kProgramTitle) + " " + std::to_string(kMajorVersion) + "." +
         std::to_string(kMinorVersion);
}

// The two breaks in a row leave a blank line above the mail address, which is appended as given.
std::string feedbackText(const std::string& supportmail) {
  std::string text = "Any comment / feedback / need support";
  text += kCR;
  text += "  or need additional feature to match your requirement ";
  text += kCR;
  text += kCR;
  text += "  please mail to  " + supportmail;
  return text;
}

std::string supportRequest(const std::string& version, std::int32_t identifier) {
  // The size must follow the entries: one entry too many does not compile, one too few leaves an
  // empty string that adds a blank line at the end. The first two literals join into a single
  // entry.
  const std::array<std::string, 18> lines = {
      "=== If you found problem and need support ,pls copy below text to mail message and fill "
      "some information for quickly analyse the problem ===",
      "",
      "I'm using " + version + " ,need support as below detail",
      "",
      "S/W serial : " + std::to_string(identifier),
      "",
      "Pls mark to match your PC spec",
      "___ Winxp   ___ Windows 2000  ___ Window NT     Other : ___________ ",
      "",
      "Problem",
      "",
      "",
      "",
      "",
      "ลักษณะของปัญหา",
      "___  เกิดทุกครั้ง      ___  ไม่แน่นอน",
      "",
      "- ช่วย capture หน้าจอ ตอนเกิดปัญหา  แนบเป็นไฟล์ภาพมาด้วยครับ",
  };
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    // Added after the last line too, so the text ends with a break.
    text += kCR;
  }
  return text;
}

}  // namespace

std::int32_t installationId(std::int32_t serial) {
  // xor, odd multiply and xor-shift are each invertible, so distinct serials keep distinct ids.
  std::uint32_t x = static_cast<std::uint32_t>(serial) ^ 0x5EED7A50u;
  // Unsigned arithmetic wraps modulo 2^32, which the invertibility relies on; in a signed type the
  // overflow would be undefined.
  x *= 0x9E3779B1u;
  // The upper 16 bits stay as they are, so the lower ones can be recovered: 0x12345678 becomes
  // 0x1234444C.
  x ^= x >> 16;
  // Keeps the bits, so an id with the top bit set is shown as a negative number.
  return static_cast<std::int32_t>(x);
}

// Keeps a reference to the system, which must outlive the window, but copies the help address. The
// module and the serial are used only during construction.
UserForm2::UserForm2(System& system, Module1& module1, const BuildInfo& build,
                     std::int32_t& volumeSerial)
    : Form("About Tavo"), system_(system), helpurl_(build.helpurl) {
  clientWidth = 7170;
  clientHeight = 6015;

  Label1.font = {std::string(kThaiCapableFamily), kTextPoints};
  Label2.font = {std::string(kThaiCapableFamily), kTextPoints, false, true};
  Label2.onClick = [this] { Label2_Click(); };
  TextBox1.font = {std::string(kThaiCapableFamily), kRequestPoints};
  Label2.accessibleDescription = "opens the help page in the browser";
  TextBox1.accessibleName = "support request";
  TextBox1.accessibleDescription = "copy this text into a mail and fill it in";
  TextBox1.multiLine = true;
  TextBox1.scrollBars = true;
  Label3.font = {std::string(kThaiCapableFamily), kRequestPoints};
  add(Label1);
  add(Label3);
  add(Label2);
  add(TextBox1);

  // Fills in the captions and the request text that the controls were declared without.
  Form_Initialize(module1, build.supportmail, volumeSerial);
}

void UserForm2::Form_Initialize(Module1& module1, const std::string& supportmail,
                                std::int32_t& volumeSerial) {
  // Only the value decides: a failed read leaves the serial of an earlier opening in place.
  module1.volserial("/", volumeSerial);
  // Tried only while the serial is still 0, so a value kept from an earlier opening skips it. If
  // it stays 0, the request shows the id mixed from 0.
  if (volumeSerial == 0) module1.volserial("/home", volumeSerial);
  const std::string version = titleVersion();
  Label1.caption = feedbackText(supportmail);
  Label3.caption = version + ": free software, GNU GPL version 3 or later";
  TextBox1.text = supportRequest(version, installationId(volumeSerial));
}

void UserForm2::Label2_Click() { system_.openDocument(helpurl_); }

}  // namespace tavo
