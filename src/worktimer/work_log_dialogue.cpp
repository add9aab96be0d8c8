// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "worktimer/work_log_dialogue.h"

#include "report/work_log_line.h"
#include "window/numbers.h"
#include "worktimer/number_forms.h"

namespace tavo {

// WorkTimer calls this when the countdown is reset or the count-up stops. Its presets add to the
// number in the caption, so the closing reset is what starts a new period: after a total of 60, a
// 30-minute preset gives 30, not 90.
void WorkLogDialogue::genlog() {
  MessageBoxRequest question;
  question.text = "want to generate loging?";
  question.style = BoxStyle::YesNo;
  if (dialogs_.messageBox(question) == BoxAnswer::Yes) {
    const std::string workType = !window_.Combo2.text.empty()
                                     ? window_.Combo2.text
                                     : dialogs_.inputBox("pls specific work type", "");
    if (!strictNumber(window_.Label1_7.caption)) window_.Label1_7.caption = "0";
    const double m = leadingNumber(window_.Label1_7.caption);
    // The prompt shows the total as a clock time, while the default answer is the plain number of
    // minutes. The line is built from the answer, not from m, so a corrected time reaches the log
    // in both its forms.
    const std::string usedTime = dialogs_.inputBox("time that use [" + clockTime(runtime_, m) + "]",
                                                   window_.Label1_7.caption);
    const std::string line = formatWorkLogLine(
        {usedTime, clockTime(runtime_, usedMinutes(usedTime)), runtime_.today(), workType});
    const std::string folder = system_.programFolder();
    // No path can be built without a folder, so the report names the bare file.
    if (folder.empty()) {
      const std::string problem = system_.programFolderProblem();
      reportUnsaved(kWorkLogFileName, problem.empty() ? "no folder for it" : problem, line);
    } else {
      appendline(workLogPath(folder), line);
    }
  }
  window_.Label1_7.caption = "0";
}

// Silent on success; a failure without a reason still gets a readable one.
void WorkLogDialogue::appendline(const std::string& path, const std::string& text) {
  std::string reason;
  if (!system_.appendLine(path, text, &reason))
    reportUnsaved(path, reason.empty() ? "unknown error" : reason, text);
}

void WorkLogDialogue::reportUnsaved(const std::string& path, const std::string& reason,
                                    const std::string& line) {
  // The line is not lost: the box shows it for the user to copy.
  MessageBoxRequest box;
  box.text = "The work log " + path + " could not be written (" + reason +
             "). This line was not saved:\n\n" + line;
  box.errorIcon = true;
  dialogs_.messageBox(box);
}

}  // namespace tavo
