/*
 * Turns the minutes total held in a label's caption into one line of the work log. After a yes,
 * genlog collects the work type and the used time, formats the line and hands it to appendline. A
 * missing program folder or a failed append ends in reportUnsaved, which puts the line in a
 * message box. The caption goes back to "0" whichever way this ends.
 */
#include "worktimer/work_log.h"

#include "window/numbers.h"
#include "worktimer/number_forms.h"
#include "worktimer/work_log_line.h"

namespace tavo {

void WorkLogDialogue::genlog() {
  Dialogs& dialogs = form_.desktop.dialogs;
  MessageBoxRequest question;
  question.text = "want to generate loging?";
  question.style = BoxStyle::YesNo;
  if (dialogs.messageBox(question) == BoxAnswer::Yes) {
    const std::string workType = !form_.Combo2.text.empty()
                                     ? form_.Combo2.text
                                     : dialogs.inputBox("pls specific work type", "");
    // Normalised before it is read, so the clock time in the prompt and the default answer come
    // from the same number.
    if (!strictNumber(form_.Label1_7.caption)) form_.Label1_7.caption = "0";
    const double m = leadingNumber(form_.Label1_7.caption);
    const std::string usedTime = dialogs.inputBox(
        "time that use [" + clockTime(form_.desktop.runtime, m) + "]", form_.Label1_7.caption);
    Runtime& runtime = form_.desktop.runtime;
    const std::string line = formatWorkLogLine(
        {usedTime, clockTime(runtime, usedMinutes(usedTime)), runtime.today(), workType});
    System& system = form_.desktop.system;
    const std::string folder = system.programFolder();
    if (folder.empty()) {
      const std::string problem = system.programFolderProblem();
      reportUnsaved(kWorkLogFileName, problem.empty() ? "no folder for it" : problem, line);
    } else {
      appendline(workLogPath(folder), line);
    }
  }
  // Outside the question's branch, so a no discards the total too; it must stay after the line is
  // built from the caption.
  form_.Label1_7.caption = "0";
}

void WorkLogDialogue::appendline(const std::string& path, const std::string& text) {
  std::string reason;
  if (!form_.desktop.system.appendLine(path, text, &reason))
    reportUnsaved(path, reason.empty() ? "unknown error" : reason, text);
}

void WorkLogDialogue::reportUnsaved(const std::string& path, const std::string& reason,
                                    const std::string& line) {
  // The line is not lost: the box shows it for the user to copy.
  MessageBoxRequest box;
  box.text = "The work log " + path + " could not be written (" + reason +
             "). This line was not saved:\n\n" + line;
  box.errorIcon = true;
  form_.desktop.dialogs.messageBox(box);
}

}  // namespace tavo
