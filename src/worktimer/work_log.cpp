#include "worktimer/work_log.h"

#include "window/numbers.h"
#include "worktimer/number_forms.h"

namespace tavo {

namespace {

// A TAB, CR or LF typed or pasted into a field would break the line into other fields or lines.
std::string asField(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

}  // namespace

std::string WorkLog::logLine(const std::string& usedTime, const std::string& workType) {
  Runtime& runtime = form_.desktop.runtime;
  return asField(usedTime) + '\t' + clockTime(runtime, leadingNumber(usedTime)) + '\t' +
         runtime.date() + '\t' + asField(workType);
}

void WorkLog::genlog() {
  Dialogs& dialogs = form_.desktop.dialogs;
  MessageBoxRequest question;
  question.text = "want to generate loging?";
  question.style = BoxStyle::YesNo;
  if (dialogs.messageBox(question) == BoxAnswer::Yes) {
    const std::string workType = !form_.Combo2.text.empty()
                                     ? form_.Combo2.text
                                     : dialogs.inputBox("pls specific work type", "");
    if (!strictNumber(form_.Label1_7.caption)) form_.Label1_7.caption = "0";
    const double m = leadingNumber(form_.Label1_7.caption);
    const std::string usedTime = dialogs.inputBox(
        "time that use [" + clockTime(form_.desktop.runtime, m) + "]", form_.Label1_7.caption);
    const std::string line = logLine(usedTime, workType);
    System& system = form_.desktop.system;
    const std::string folder = system.programFolder();
    if (folder.empty()) {
      const std::string problem = system.programFolderProblem();
      reportUnsaved("tavo.log", problem.empty() ? "no folder for it" : problem, line);
    } else {
      appendline(folder + "/tavo.log", line);
    }
  }
  form_.Label1_7.caption = "0";
}

void WorkLog::appendline(const std::string& path, const std::string& text) {
  std::string reason;
  if (!form_.desktop.system.appendLine(path, text, &reason))
    reportUnsaved(path, reason.empty() ? "unknown error" : reason, text);
}

void WorkLog::reportUnsaved(const std::string& path, const std::string& reason,
                            const std::string& line) {
  // The line is not lost: the box shows it for the user to copy.
  MessageBoxRequest box;
  box.text = "The work log " + path + " could not be written (" + reason +
             "). This line was not saved:\n\n" + line;
  box.errorIcon = true;
  form_.desktop.dialogs.messageBox(box);
}

}  // namespace tavo
