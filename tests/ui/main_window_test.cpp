// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window on the test display, driven through the X server.
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "about/about_window.h"
#include "settings/setup_dialog.h"
#include "ui/desktop_look.h"
#include "ui/form_view.h"
#include "ui/real_window.h"
#include "ui/when_modal_shows.h"
#include "ui/x11_input.h"
#include "window/contrast.h"

namespace tavo {
namespace {

using namespace std::chrono_literals;

// Opens a new window for each test. `mixer` has to stand before `real`, which is built from it,
// and the references below `real` point into it, so this order of members must be kept.
class MainWindowTest : public ::testing::Test {
 protected:
  QWidget* widget(const char* name) { return real.widget(name); }

  test::QuietMixer mixer;
  test::RealWindow real{mixer};
  Form1& form = real.form;
  MainWindow& window = real.window;
  TestFolder& folder = real.folder;
};

// Every control of the form's view stands at its place in the view's scale, and no caption or
// field's text is cut off.
void expectEveryControlAtItsPlaceUnclipped(const FormView& view) {
  const Form& form = view.form();
  EXPECT_EQ(view.size(), QSize(view.px(form.clientWidth), view.px(form.clientHeight)));
  for (Control* control : form.controls()) {
    SCOPED_TRACE(form.caption + " " + control->name);
    QWidget* w = view.widgetFor(*control);
    ASSERT_NE(w, nullptr);
    if (control->kind == Control::Kind::Line) continue;
    EXPECT_EQ(w->geometry(), view.rectOf(control->place));
    EXPECT_EQ(w->isEnabled(), control->enabled);

    const QFontMetrics metrics(w->font());
    if (auto* button = qobject_cast<QPushButton*>(w)) {
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + 4, w->width());
      EXPECT_LE(metrics.height(), w->height());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
      QStyleOptionButton option;
      option.initFrom(box);
      option.text = box->text();
      const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
      EXPECT_LE(text.left() + metrics.horizontalAdvance(box->text()), w->width());
      EXPECT_LE(metrics.height(), w->height());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      const QRect room = label->contentsRect();
      const QRect needed =
          metrics.boundingRect(QRect(0, 0, room.width(), 10000),
                               label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
      EXPECT_LE(needed.height(), room.height()) << "is cut off";
      EXPECT_LE(needed.width(), room.width());
    } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
      EXPECT_LE(w->minimumSizeHint().height(), w->height()) << "its text is cut off";
    }
  }
}

// The places were drawn for the text of Liberation Sans at 10 pixels: they grow at least as the
// desktop's text is taller.
void expectPlacesGrownWithTheDesktopsText(const FormView& view) {
  QFont design(QStringLiteral("Liberation Sans"));
  design.setPixelSize(10);
  EXPECT_GE(view.scale() * QFontMetricsF(design).height(),
            QFontMetricsF(QApplication::font()).height() - 0.01)
      << view.form().caption;
}

struct FontCase {
  const char* family;  // empty: the one the test display's desktop has
  int points;
};

void PrintTo(const FontCase& c, std::ostream* os) {
  *os << (*c.family ? c.family : "the desktop's font") << " " << c.points << " pt";
}

QFont fontOf(const FontCase& c) {
  QFont font = QApplication::font();
  if (*c.family) font = QFont(QString::fromLatin1(c.family));
  if (c.points > 0) font.setPointSize(c.points);
  return font;
}

class MainWindowAtDesktopFont : public ::testing::TestWithParam<FontCase> {
 protected:
  test::DesktopFont font{fontOf(GetParam())};
  test::QuietMixer mixer;
  test::RealWindow real{mixer};
};

// The main window, Setup and About in the desktop's font at its size, their places grown with it.
TEST_P(MainWindowAtDesktopFont, OpensWithEveryControlAtItsPlaceAndNoCaptionClipped) {
  MainWindow& window = real.window;
  const FormView& view = window.view();
  EXPECT_EQ(window.windowTitle(), "Tavo 1.0");
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "fixed size";
  EXPECT_EQ(view.font().family(), QApplication::font().family()) << "the desktop's font";
  EXPECT_DOUBLE_EQ(view.font().pointSizeF(), QApplication::font().pointSizeF());
  expectPlacesGrownWithTheDesktopsText(view);
  expectEveryControlAtItsPlaceUnclipped(view);

  auto* scanLabel = qobject_cast<QLabel*>(view.widgetFor(real.form.Label1_1));
  const QFontMetrics metrics(scanLabel->font());
  const int height = metrics
                         .boundingRect(QRect(0, 0, scanLabel->contentsRect().width(), 1000),
                                       Qt::TextWordWrap, scanLabel->text())
                         .height();
  EXPECT_GT(height, metrics.height()) << "\"scan        duration [sec]\" wraps";
  EXPECT_LT(height, 3 * metrics.height()) << "to two lines, not three";

  SharedState state;
  setup setupDialog(state);
  const FormView setupView(setupDialog);
  EXPECT_TRUE(setupView.font().bold());
  expectEveryControlAtItsPlaceUnclipped(setupView);
  expectPlacesGrownWithTheDesktopsText(setupView);
  std::int32_t serial = 0;
  UserForm2 about(real.system, real.form.module1(), {"help@tavo.example", "help.html"}, serial);
  const FormView aboutView(about);
  expectEveryControlAtItsPlaceUnclipped(aboutView);
  expectPlacesGrownWithTheDesktopsText(aboutView);
}

INSTANTIATE_TEST_SUITE_P(Fonts, MainWindowAtDesktopFont,
                         ::testing::Values(FontCase{"", 0}, FontCase{"DejaVu Sans", 10},
                                           FontCase{"DejaVu Sans", 14}, FontCase{"DejaVu Sans", 18},
                                           FontCase{"Liberation Sans", 18}));

// The label as drawn, at whatever scale the test runs (QT_SCALE_FACTOR=2 in a second run): its
// first line holds "scan" alone, the rest wraps below it, and no ink reaches its field beside it.
// TAVO_WINDOW_SCREENSHOT=/tmp/window saves /tmp/window-<scale>.png to hold against the layout.
TEST_F(MainWindowTest, TheScanCaptionWrapsAfterScanAndStaysClearOfItsFieldButOneWordDoesNotBreak) {
  auto* label = qobject_cast<QLabel*>(widget("Label1(1)"));
  QWidget* field = widget("Text1(1)");
  ASSERT_TRUE(label && field);
  const QImage image = label->grab().toImage();
  // The grabbed image is in device pixels while font metrics and widget positions are not, so
  // those are multiplied by the scale. At scale 2, a line spacing of 15 ends at image row 30.
  const double scale = image.devicePixelRatio();
  const QFontMetrics metrics(label->font());
  const int firstLineEnd = static_cast<int>(metrics.lineSpacing() * scale);
  // -1 stands for no ink found, which the checks below tell apart from ink in column 0.
  int firstLineRight = -1, belowRight = -1;
  for (int y = 0; y < image.height(); ++y) {
    // Picks the half this row belongs to; the inner loop then keeps its rightmost dark pixel.
    int& right = y < firstLineEnd ? firstLineRight : belowRight;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) right = std::max(right, x);
  }
  // Both positions are within the same parent, so the difference is where the field begins in the
  // label's own image.
  const double fieldLeft = (field->x() - label->x()) * scale;
  EXPECT_GE(firstLineRight, 0) << "the first line has ink";
  // One pixel of tolerance for ink that reaches past the measured width.
  EXPECT_LE(firstLineRight, (metrics.horizontalAdvance("scan") + 1) * scale)
      << "only \"scan\" on the first line";
  EXPECT_GT(belowRight, 0) << "\"duration [sec]\" on the second";
  EXPECT_LT(std::max(firstLineRight, belowRight), fieldLeft) << "no text over the field";

  // "<->" is narrower than its text yet one word: it must not break at its hyphen.
  auto* swap = qobject_cast<QLabel*>(widget("Label2"));
  ASSERT_TRUE(swap);
  const QImage swapImage = swap->grab().toImage();
  // The first and last row with ink. Broken into two lines, the text would span more than one font
  // height.
  int inkTop = -1, inkBottom = -1;
  for (int y = 0; y < swapImage.height(); ++y)
    for (int x = 0; x < swapImage.width(); ++x)
      if (qGray(swapImage.pixel(x, y)) < 128) {
        if (inkTop < 0) inkTop = y;
        inkBottom = y;
      }
  EXPECT_GE(inkTop, 0) << "\"<->\" has ink";
  EXPECT_LT(inkBottom - inkTop, QFontMetrics(swap->font()).height() * swapImage.devicePixelRatio())
      << "\"<->\" on one line";
  if (const char* shot = std::getenv("TAVO_WINDOW_SCREENSHOT"))
    window.grab().save(QStringLiteral("%1-%2.png").arg(shot).arg(scale));
}

TEST_F(MainWindowTest, ClicksAndShortcutsReachTheirHandlers) {
  QWidget* spinner = widget("UpDown1");
  test::clickWidget(spinner->findChild<QToolButton*>("up"));
  EXPECT_TRUE(test::waitUntil([&] { return form.Text1_4.text == "2"; }));
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget("Text1(4)"))->text(), "2") << "the view follows";

  test::pressCtrl('t');
  EXPECT_TRUE(test::waitUntil([&] { return form.state.stopflag == -1; })) << "Ctrl+T is STOP";

  int toggles = 0;
  form.Check2.onClick = [&] { ++toggles; };
  test::pressCtrl('d');
  EXPECT_TRUE(test::waitUntil([&] { return toggles == 1; }));
  EXPECT_EQ(form.Check2.value, 1);
  EXPECT_TRUE(qobject_cast<QCheckBox*>(widget("Check2"))->isChecked());

  const int designWidth = window.frameGeometry().width();
  test::clickWidget(widget("Command8"));
  const int dockedWidth = window.view().px(3915);  // grown with the layout, as the window is
  EXPECT_TRUE(test::waitUntil([&] { return window.frameGeometry().width() == dockedWidth; }))
      << "docked from " << designWidth << " to " << window.frameGeometry().width();
  EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(8000 / 15, 180 / 15)) << "on the screen";
  EXPECT_EQ(form.Command8.caption, "<");
}

TEST_F(MainWindowTest, ClosingTheWindowRunsTheShutdownAndWritesTheSettings) {
  const std::string ini = folder.path() + "/tavo.ini";
  form.Text1_0.text = "2.5";
  test::closeViaWindowManager(&window);
  // Waits until the form has unloaded before the file is opened, since the settings are written
  // during the shutdown.
  ASSERT_TRUE(test::waitUntil([&] { return form.unloaded(); }));
  std::ifstream file(ini, std::ios::binary);
  ASSERT_TRUE(file.good());
  std::stringstream content;
  content << file.rdbuf();
  // The first line holds Text1_0 and Text1_3: 5 characters for "2.5" with its quotes, a comma, 3
  // for "5" and the line end make 11.
  EXPECT_EQ(content.str().substr(0, 11), "\"2.5\",\"5\"\r\n");
}

TEST_F(MainWindowTest, SetupOpensModallyAndEnterOrEscPressOk) {
  for (const char* key : {"Escape", "Return"}) {
    // Emptied for each key, so the second round cannot pass on the text stored by the first.
    form.state.tvpath.clear();
    // The dialog runs inside the click's handler: the user's typing has to come from the event
    // loop.
    const test::WhenModalShows answer([key](QWidget* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Setup");
      auto* tvPath = dialog->findChild<QLineEdit*>("Text2");
      // The click gives the field the focus; the letters go to whatever has it.
      test::clickWidget(tvPath);
      for (const char* letter : {"t", "v"}) test::pressKey(letter);
      test::pressKey(key);
    });
    test::clickWidget(widget("Command5a"));
    // The state is compared after the dialog has gone, when its button has done its copying.
    EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(form.state.tvpath, "tv") << key << " pressed OK";
  }
}

// Setup tells the window manager it is a fixed dialog of the main window that can be moved and
// nothing more: no minimise, maximise or close of its own (its OK is that). The window manager
// then lets it be neither resized nor maximised.
TEST_F(MainWindowTest, SetupIsAFixedDialogOfTheWindowToTheWindowManager) {
  std::vector<std::string> type, actions;
  std::vector<unsigned long> transientFor, motif;
  const test::WhenModalShows inSetup([&](QWidget* dialog) {
    type = test::atomsOf(dialog, "_NET_WM_WINDOW_TYPE");
    transientFor = test::valuesOf(dialog, "WM_TRANSIENT_FOR");
    motif = test::valuesOf(dialog, "_MOTIF_WM_HINTS");
    actions = test::atomsOf(dialog, "_NET_WM_ALLOWED_ACTIONS");
    test::pressKey("Return");
  });
  test::clickWidget(widget("Command5a"));
  ASSERT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
  ASSERT_FALSE(type.empty());
  EXPECT_EQ(type.front(), "_NET_WM_WINDOW_TYPE_DIALOG");
  EXPECT_EQ(transientFor, std::vector<unsigned long>{window.winId()});
  // flags, functions, ...: of the functions only move (4) and resize (2), which the fixed size
  // takes back.
  ASSERT_GE(motif.size(), 2u);
  EXPECT_EQ(motif[0] & 1, 1u) << "its functions are given";
  EXPECT_EQ(motif[1], 4u | 2u);
  for (const char* offered :
       {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"})
    EXPECT_EQ(std::count(actions.begin(), actions.end(), offered), 0) << offered;
  EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MOVE"), 1);
}

// Enter normally presses the default button, "OK". With the focus on "save" or "Cancel" it must
// press that one instead, which shows in whether the dialog stays open and whether the text is
// copied.
TEST_F(MainWindowTest, EnterOnAFocusedSetupButtonPressesThatButton) {
  bool stayedOpenAfterSave = false;
  const test::WhenModalShows answer([&](QWidget* dialog) {
    auto* tvPath = dialog->findChild<QLineEdit*>("Text2");
    test::clickWidget(tvPath);
    for (const char* letter : {"t", "v"}) test::pressKey(letter);
    dialog->findChild<QPushButton*>("Command3")->setFocus();  // "save"
    test::pressKey("Return");
    // Gives "save" time to act before the dialog is examined. Looking at once would find it open
    // even if Enter were about to close it.
    test::waitUntil([&] { return form.state.tvpath == "tv"; }, 2s);
    stayedOpenAfterSave = QApplication::activeModalWidget() == dialog;
    test::clickWidget(tvPath);
    // An edit after saving: had Enter pressed "OK" instead of "Cancel", the x would end up in
    // tvpath.
    test::pressKey("x");
    dialog->findChild<QPushButton*>("Command1")->setFocus();  // "Cancel"
    test::pressKey("Return");
  });
  test::clickWidget(widget("Command5a"));
  EXPECT_TRUE(test::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
  EXPECT_TRUE(stayedOpenAfterSave) << "\"save\" keeps the dialog open";
  EXPECT_EQ(form.state.tvpath, "tv") << "\"save\" copied, \"Cancel\" did not";
}

TEST_F(MainWindowTest, WindowTimersTickWhileAMessageBoxIsOpen) {
  int ticks = 0;
  // A counter in place of the form's own handler, so nothing but the ticking is tested.
  form.Timer4.onTick = [&] { ++ticks; };
  form.Timer4.setEnabled(true);  // 500 ms
  const test::WhenModalShows answer([&](QWidget*) {
    // The box is answered only after this wait, so the three ticks, about 1.5 s, have to come
    // while it is open. Timers that stood still would leave the count short.
    EXPECT_TRUE(test::waitUntil([&] { return ticks >= 3; })) << "ticks while the box is open";
    test::pressKey("Return");
  });
  MessageBoxRequest box;
  box.text = "waiting";
  // Blocks until the box is answered; the callback above runs inside this call.
  EXPECT_EQ(real.dialogs.messageBox(box), BoxAnswer::Ok);
  EXPECT_GE(ticks, 3);
}

TEST_F(MainWindowTest, ATimerTickIsDrawnAtOnce) {
  // "OFF-ON dim" on one-minute phases, its minute shortened: the first tick ends the dim phase.
  form.Timer2.setInterval(300);
  test::clickWidget(widget("Check2"));
  // Reads the background colour from the field's palette, which is how the current phase is
  // marked.
  auto base = [&](const char* name) {
    return qobject_cast<QLineEdit*>(widget(name))->palette().color(QPalette::Base);
  };
  const QColor highlight(0x80, 0x80, 0xFF);
  // The dim phase has to be seen first, or the change tested below might have happened before the
  // test looked.
  ASSERT_TRUE(test::waitUntil([&] { return base("Text1(4)") == highlight; }));
  // After the click on Check2 the test sends no more input. A view that was refreshed only after
  // user events would keep the old colours, and this wait would run out.
  EXPECT_TRUE(test::waitUntil([&] { return base("Text1(5)") == highlight; }, 3s))
      << "the phase change reaches the screen with no user event after it";
  EXPECT_NE(base("Text1(4)"), highlight);
}

// The fields are given values that differ from the entry shown, 11 and 2 against "5:10". A pick
// that nobody made would put 5 and 10 back and be noticed.
TEST_F(MainWindowTest, ThePresetListSetsTheFieldsOnlyWhenAnEntryIsPicked) {
  FormView::handle([&] {
    form.Combo1.pick(1);  // "5:10"
    form.Text1_4.text = "11";
    form.Text1_5.text = "2";
    form.Combo1.addItem("8:3");  // the list changes while it shows "5:10"
  });
  auto* combo = qobject_cast<QComboBox*>(widget("Combo1"));
  auto fields = [&] { return form.Text1_4.text + ":" + form.Text1_5.text; };

  // Enters the list and leaves it again without choosing an entry.
  test::clickWidget(combo->lineEdit());
  test::clickWidget(widget("Text1(4)"));
  // A pick would come as the list loses the focus, before the field has it.
  ASSERT_TRUE(test::waitUntil([&] { return QApplication::focusWidget() == widget("Text1(4)"); }));
  EXPECT_EQ(fields(), "11:2") << "entering and leaving the list is no pick";

  // Now a real pick. The list must still know that it stands on "5:10" although an entry was
  // added; had it lost its place, Down would not reach "8:3".
  test::clickWidget(combo->lineEdit());
  test::pressKey("Down");
  EXPECT_TRUE(test::waitUntil([&] { return fields() == "8:3"; }))
      << "Down goes on from the entry shown; got " << fields();
  EXPECT_EQ(combo->currentText(), "8:3");
}

// The control of the view that holds the keyboard focus (a drop-down list for its text).
const Control* focusedControl(const FormView& view) {
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    for (const Control* control : view.form().controls())
      if (view.widgetFor(*control) == w) return control;
  return nullptr;
}

Rgb rgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

// The window opens with the focus on its first control. While that one is disabled (the volume
// controls, while the mixer opens) the focus goes on to the next; it comes back when the control is
// enabled, but not once the user has moved it.
TEST_F(MainWindowTest, TheFirstControlGetsTheFocusBackWhenEnabledUnlessTheUserMovedIt) {
  const FormView& view = window.view();
  ASSERT_TRUE(test::waitUntil([&] { return focusedControl(view) == &form.Command2; }));
  const auto enableFirst = [&](bool enabled) {
    FormView::handle([&] { form.Command2.enabled = enabled; });
  };
  enableFirst(false);
  ASSERT_TRUE(test::waitUntil([&] { return focusedControl(view) == &form.Command8; }));
  enableFirst(true);
  EXPECT_TRUE(test::waitUntil([&] { return focusedControl(view) == &form.Command2; }));

  test::pressKey("Tab");
  ASSERT_TRUE(test::waitUntil([&] { return focusedControl(view) == &form.Command8; }));
  enableFirst(false);
  enableFirst(true);
  QApplication::processEvents();
  EXPECT_EQ(focusedControl(view), &form.Command8) << "the user's move stands";
}

// Tab goes through every control that takes input in the order of reading, and back again with
// Shift+Tab; the one that has the focus is framed in a colour at 3:1 against the window and the
// fields.
TEST_F(MainWindowTest, TabReachesEveryControlInReadingOrderAndFramesTheFocusedOne) {
  const FormView& view = window.view();
  std::vector<std::string> expected;
  for (const Control* control : form.controls())
    if (control->enabled && !control->readout && control->kind != Control::Kind::Line &&
        (control->kind != Control::Kind::Label || static_cast<const Label*>(control)->onClick))
      expected.push_back(control->name);
  FormView::handle([&] { form.setFocus(form.Command2); });
  std::vector<std::string> reached;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Control* focused = focusedControl(view);
    reached.push_back(focused ? focused->name : "(none)");
    test::pressKey("Tab");
  }
  EXPECT_EQ(reached, expected);
  EXPECT_EQ(focusedControl(view), &form.Command2) << "round to the first again";
  test::pressChord({"Shift_L", "Tab"});
  EXPECT_EQ(focusedControl(view), form.find(expected.back())) << "Shift+Tab goes back";

  for (const char* name : {"Text1(4)", "UpDown1", "Label2", "Check3", "Command5(1)"}) {
    FormView::handle([&] { form.setFocus(*form.find(name)); });
    ASSERT_TRUE(test::waitUntil([&] { return focusedControl(view) == form.find(name); })) << name;
    const QRect place = view.widgetFor(*form.find(name))->geometry();
    const QImage shot = window.view().grab().toImage();
    const double scale = shot.devicePixelRatio();
    const QPalette& palette = QApplication::palette();
    for (const QPoint edge :
         {QPoint(place.center().x(), place.top()), QPoint(place.left(), place.center().y())}) {
      const Rgb frame = rgbOf(shot.pixelColor(edge * scale));
      EXPECT_GE(contrastRatio(frame, rgbOf(palette.color(QPalette::Window))), 3) << name;
      EXPECT_GE(contrastRatio(frame, rgbOf(palette.color(QPalette::Base))), 3) << name;
    }
  }
}

TEST_F(MainWindowTest, UpAndDownStepTheMinuteFieldsAndSpaceSwapsThem) {
  const FormView& view = window.view();
  FormView::handle([&] { form.setFocus(form.Text1_4); });
  ASSERT_TRUE(test::waitUntil([&] { return focusedControl(view) == &form.Text1_4; }));
  test::pressKey("Up");
  test::pressKey("Up");
  EXPECT_EQ(form.Text1_4.text, "3") << "Up in the field steps it";
  test::pressKey("Tab");
  ASSERT_EQ(focusedControl(view), &form.UpDown1);
  test::pressKey("Down");
  EXPECT_EQ(form.Text1_4.text, "2") << "and on its spinner";
  test::pressKey("Tab");
  ASSERT_EQ(focusedControl(view), &form.Label2) << "\"<->\" is reached";
  test::pressKey("space");
  EXPECT_EQ(form.Text1_4.text + ":" + form.Text1_5.text, "1:2") << "Space swaps";
  test::pressKey("Tab");
  test::pressKey("Up");
  EXPECT_EQ(form.Text1_5.text, "3") << "the other field steps too";
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget("Text1(5)"))->text(), "3") << "the view follows";
}

TEST_F(MainWindowTest, AltKAndF10OpenTheMenu) {
  auto* menu = window.findChild<QMenu*>("menu");
  ASSERT_NE(menu, nullptr);
  for (const auto& keys :
       {std::vector<const char*>{"Alt_L", "k"}, std::vector<const char*>{"F10"}}) {
    FormView::handle([&] { form.setFocus(form.Text1_0); });
    if (keys.size() == 2) {
      test::pressChord({keys[0], keys[1]});
    } else {
      test::pressKey(keys[0]);
    }
    EXPECT_TRUE(test::waitUntil([&] { return menu->isVisible(); })) << keys[0];
    test::pressKey("Escape");
    ASSERT_TRUE(test::waitUntil([&] { return !menu->isVisible(); }));
    test::pressKey("Escape");  // leaves the menu bar
  }
}

// In a light and in a dark palette the phase highlight keeps 4.5:1 for its field's text and its
// hue, and still stands out from a field that is not highlighted.
TEST(MainWindowColours, ThePhaseHighlightKeepsItsContrastInALightAndADarkPalette) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    std::optional<test::DesktopPalette> palette;
    if (dark) palette.emplace(test::darkPalette());
    test::QuietMixer mixer;
    test::RealWindow real{mixer};
    FormView::handle([&] { real.form.phaseHighlight.updatecolor(0); });
    auto* field = qobject_cast<QLineEdit*>(real.widget("Text1(4)"));
    const QColor back = field->palette().color(QPalette::Base);
    EXPECT_GE(contrastRatio(rgbOf(back), rgbOf(field->palette().color(QPalette::Text))), 4.5);
    EXPECT_GT(back.blue(), back.red()) << "still the blue of the highlight";
    const QColor plain =
        qobject_cast<QLineEdit*>(real.widget("Text1(5)"))->palette().color(QPalette::Base);
    EXPECT_EQ(plain, QApplication::palette().color(QPalette::Base));
    EXPECT_GE(contrastRatio(rgbOf(back), rgbOf(plain)), 1.5) << "stands out";
    if (!dark) {
      EXPECT_EQ(back, QColor(0x80, 0x80, 0xFF)) << "the design's colour where it reads";
    }
  }
}

// Each call reverses the hint, so two calls leave it as it was. The wait between them is needed to
// see the hint set at all before the second call clears it.
TEST_F(MainWindowTest, FlashWindowFlipsTheUrgencyHintAtEachCall) {
  real.shell.flashWindow();
  EXPECT_TRUE(test::waitUntil([&] { return test::hasUrgencyHint(&window); }));
  real.shell.flashWindow();
  EXPECT_TRUE(test::waitUntil([&] { return !test::hasUrgencyHint(&window); }));
}

}  // namespace
}  // namespace tavo
