// "call flyTV" and "SCAN TV" pressed in the real window start a real program, keep the focus and
// type into the program.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "platform/linux/process_launcher.h"
#include "platform/linux/x11_windows.h"
#include "platform/x11_recorder.h"
#include "ui/real_window.h"

// Xlib's macros clash with Qt's and GoogleTest's names: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tavo {
namespace {

// The window the window manager reports as active.
unsigned long activeWindow() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0, window = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), 0, 1,
                         False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data && count == 1)
    window = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  XCloseDisplay(d);
  return window;
}

// The main window on the real launcher and X11 windows.
struct ScanWindow : test::RealWindowWith<ProcessLauncher, X11Windows> {
  ScanWindow() : RealWindowWith(noMixer) {}
  static inline NoMixer noMixer;
};

TEST(ScanWindowTest, CallFlyTvThenScanTvTypeTheStationIntoTheStartedProgram) {
  ScanWindow real;
  Form1& form = real.form;
  const std::string out = real.folder.path() + "/tv.keys";
  form.state.tvpath = std::string(TAVO_KEY_RECORDER) + " " + out;
  form.MSFlexGrid1[1][3] = "4.2";
  form.Check6[3] = 1;
  form.Text1_1.text = "0";
  form.ena1();  // as after the first dim
  FormView::refreshAll();

  test::clickWidget(real.widget("Command3"));
  test::KeyRecorder target(out);
  ASSERT_NE(target.window, 0u);
  auto* targetBox = qobject_cast<QLineEdit*>(real.widget("Text2"));
  EXPECT_TRUE(test::waitUntil([&] { return targetBox->text() == QString::number(target.pid); }));
  // The recorder took the focus when it showed its window; the launcher took it back.
  const unsigned long own = real.window.winId();
  EXPECT_TRUE(test::waitUntil([&] { return activeWindow() == own; }, 2));
  test::waitUntil([] { return false; }, 0.3);
  EXPECT_EQ(activeWindow(), own) << "and kept it";

  test::clickWidget(real.widget("Command4"));
  EXPECT_TRUE(test::waitUntil([&] { return target.keys().size() >= 3; }));
  EXPECT_EQ(target.keysyms(), (std::vector<std::string>{"KP_4", "KP_Decimal", "KP_2"}));
  EXPECT_FALSE(real.widget("Command4")->isEnabled()) << "locked while the scan runs";

  test::clickWidget(real.widget("Command1"));
  EXPECT_TRUE(test::waitUntil([&] { return real.widget("Command4")->isEnabled(); }));
  EXPECT_EQ(form.Label4, "4");
}

}  // namespace
}  // namespace tavo
