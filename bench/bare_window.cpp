// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the start-up benchmark: a main window with a menu bar and the same kinds and
// number of widgets as Tavo's, at the same places, with nothing behind them. Like Tavo's, the
// widgets take the desktop's font and the places grow with it until every caption has its room,
// so that both windows are of one size and draw the same fonts. Built as bare_mixer_window it also
// opens the ALSA mixer after its first frame, as Tavo does.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#ifdef BARE_OPENS_MIXER
#include <alsa/asoundlib.h>

#include <QTimer>
#include <thread>
#endif
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Builds a window from a fixed table and leaves it idle, so its start-up cost is that of Qt and
// the widgets alone. main walks the table once: make turns a row into a child of the panel, and
// main then places it by the row's rectangle, with no layout at the window level to move it. The
// menu bar has to be filled before the window is sized, because its height is added to the
// panel's. No signal is connected, so clicks and shortcuts get just Qt's built-in reactions.
enum Kind { kButton, kLabel, kLineEdit, kCheckBox, kComboBox, kArrows, kLine };

struct Widget {
  Kind kind;
  int left, top, width, height;  // pixels of the design, at 10-pixel Liberation Sans
  const char* text;
  bool bold = false;
};

// Tavo's controls in their tab order, which is the order of creation.
constexpr Widget kWidgets[] = {
    {kButton, 39, 3, 66, 31, "dim AD vol"},
    {kLabel, 24, 42, 58, 16, "dim ad [min]"},
    {kLineEdit, 90, 39, 46, 21, "1"},
    {kLabel, 24, 67, 58, 16, "to level [%]"},
    {kLineEdit, 90, 64, 46, 21, "5"},
    {kButton, 144, 6, 28, 19, ">"},
    {kButton, 8, 152, 61, 28, "call w-amp"},
    {kButton, 72, 152, 61, 28, "STOP"},
    {kLineEdit, 136, 160, 46, 21, "7168"},
    {kButton, 192, 160, 25, 17, " "},
    {kButton, 8, 184, 61, 28, "call flyTV"},
    {kButton, 72, 184, 61, 28, "call radio"},
    {kButton, 8, 216, 61, 28, "call pdvd"},
    {kButton, 72, 216, 61, 28, "SCAN TV"},
    {kLabel, 8, 253, 82, 24, "scan        duration [sec]"},
    {kLineEdit, 79, 258, 46, 21, "5"},
    {kLabel, 13, 288, 58, 19, "flyTV ID"},
    {kLineEdit, 79, 288, 46, 21, "2424"},
    {kButton, 40, 324, 61, 31, "Setup"},
    {kLine, 0, 411, 176, 2, ""},
    {kCheckBox, 6, 424, 81, 17, "OFF-ON dim"},
    {kCheckBox, 88, 424, 87, 17, "OFF-ON pdvd"},
    {kCheckBox, 6, 440, 81, 17, "pause wamp"},
    {kCheckBox, 88, 440, 81, 17, "OFF-ON play"},
    {kLabel, 2, 462, 58, 16, "dim [min]"},
    {kLabel, 58, 462, 58, 16, "no dim [min]"},
    {kLineEdit, 0, 479, 39, 21, "1"},
    {kArrows, 39, 479, 16, 21, ""},
    {kLabel, 56, 480, 17, 19, "<->", true},
    {kLineEdit, 72, 480, 52, 21, "1"},
    {kArrows, 107, 479, 16, 21, ""},
    {kComboBox, 128, 479, 51, 21, ""},
    {kLabel, 184, 362, 82, 16, "count"},
    {kLineEdit, 199, 383, 46, 21, "0"},
    {kButton, 192, 408, 41, 17, "1h"},
    {kButton, 240, 408, 41, 17, "30m"},
    {kButton, 192, 432, 41, 17, "5m"},
    {kButton, 240, 432, 41, 17, "1m"},
    {kButton, 192, 456, 41, 17, "reset"},
    {kButton, 240, 456, 41, 17, "pause"},
    {kComboBox, 192, 488, 67, 21, ""},
    {kCheckBox, 272, 488, 87, 17, "Modal alert"},
    {kButton, 187, 512, 34, 19, "start"},
    {kButton, 228, 512, 40, 19, "pause"},
    {kButton, 273, 512, 34, 19, "stop"},
    {kButton, 312, 512, 34, 19, ""},
};

// Stands in for a spin control: two tool buttons, up above down, in a plain widget. The caller's
// setGeometry sizes the outer widget, and the layout then shares that height between the two.
QWidget* makeArrows(QWidget* parent) {
  auto* arrows = new QWidget(parent);
  auto* layout = new QVBoxLayout(arrows);
  // The box is just 16 by 21 pixels, so a style's usual margins and spacing would leave the
  // buttons almost no room.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (Qt::ArrowType type : {Qt::UpArrow, Qt::DownArrow}) {
    auto* arrow = new QToolButton(arrows);
    arrow->setArrowType(type);
    // A tool button keeps its hinted size by default; Expanding makes both fill the box in either
    // direction.
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(arrow);
  }
  return arrows;
}

QWidget* make(const Widget& w, QWidget* parent) {
  const QString text = QString::fromUtf8(w.text);
  switch (w.kind) {
    case kButton:
      return new QPushButton(text, parent);
    case kLabel: {
      auto* label = new QLabel(text, parent);
      // Lets a long caption such as the scan duration one, 82 pixels wide and 24 high, break onto
      // a second line instead of being cut off.
      label->setWordWrap(true);
      return label;
    }
    case kLineEdit:
      return new QLineEdit(text, parent);
    case kCheckBox:
      return new QCheckBox(text, parent);
    case kComboBox: {
      auto* combo = new QComboBox(parent);
      // An editable combo box creates a line edit inside itself, which adds to the number of
      // widgets built. The list stays empty.
      combo->setEditable(true);
      return combo;
    }
    case kArrows:
      return makeArrows(parent);
    case kLine: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
  }
  // Each Kind returns from the switch, so this is reached just for a value outside the enum. main
  // uses the result without a check, so a new kind needs its own case above.
  return nullptr;
}

constexpr int kDesignWidth = 354, kDesignHeight = 541;

QFont designFont(double scale, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans")});
  font.setPixelSize(static_cast<int>(10 * scale + 0.5));
  font.setBold(bold);
  return font;
}

// Signs ("<->", ">") keep the design's font and proportions, as in Tavo's window.
bool isSign(const QString& text) {
  return !text.trimmed().isEmpty() &&
         std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

int scaled(int pixels, double scale) { return static_cast<int>(pixels * scale + 0.5); }

// Whether a caption has room in its widget: on one line for a button or a check box, its words
// wrapped for a label.
bool fits(const Widget& w, const QWidget* widget, double scale) {
  const int width = scaled(w.width, scale), height = scaled(w.height, scale);
  const QFontMetrics metrics(widget->font());
  const QString text = QString::fromUtf8(w.text);
  if (isSign(text)) return true;
  if (isSign(text)) return true;
  switch (w.kind) {
    case kButton:
      return metrics.horizontalAdvance(text) + 4 <= width && metrics.height() <= height;
    case kCheckBox: {
      QStyleOptionButton option;
      option.initFrom(widget);
      const int left =
          widget->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, widget).left();
      return left + metrics.horizontalAdvance(text) <= width && metrics.height() <= height;
    }
    case kLabel:
      return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height() <=
             height;
    default:
      return true;
  }
}

// From the scale at which the desktop's text is as tall as the design's, grown in small steps
// until every caption has its room.
double scaleForText(const std::vector<std::pair<Widget, QWidget*>>& widgets) {
  QFont design;
  design.setFamilies({QStringLiteral("Liberation Sans")});
  design.setPixelSize(10);
  double scale =
      std::max(1.0, QFontMetricsF(QApplication::font()).height() / QFontMetricsF(design).height());
  const auto allFit = [&] {
    return std::all_of(widgets.begin(), widgets.end(),
                       [&](const auto& entry) { return fits(entry.first, entry.second, scale); });
  };
  while (scale < 8 && !allFit()) scale += 0.05;
  return scale;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Bare window"));

  QMenu* menu = window.menuBar()->addMenu(QStringLiteral("key"));
  const char* items[][2] = {{"mute", "Ctrl+M"},           {"stop", "Ctrl+T"},
                            {"Toggle dim", "Ctrl+D"},     {"Toggle play", "Ctrl+P"},
                            {"clear flashing", "Ctrl+L"}, {"About", ""}};
  for (const auto& [caption, shortcut] : items) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
  }

  // A fixed-size panel inside the central widget holds the widgets, as in Tavo's window.
  auto* area = new QWidget(&window);
  auto* panel = new QWidget(area);
  std::vector<std::pair<Widget, QWidget*>> widgets;
  for (const Widget& w : kWidgets) widgets.emplace_back(w, make(w, panel));
  const double scale = scaleForText(widgets);
  for (const auto& [w, widget] : widgets) {
    if (isSign(QString::fromUtf8(w.text))) widget->setFont(designFont(scale, w.bold));
    widget->setGeometry(scaled(w.left, scale), scaled(w.top, scale), scaled(w.width, scale),
                        scaled(w.height, scale));
  }
  panel->setFixedSize(scaled(kDesignWidth, scale), scaled(kDesignHeight, scale));
  window.setCentralWidget(area);

  window.setFixedSize(panel->width(), panel->height() + window.menuBar()->sizeHint().height());
  window.move(282, 53);
  window.show();
#ifdef BARE_OPENS_MIXER
  // What opening the desktop's master volume costs on its own: ALSA's default mixer, on a thread
  // of its own, once the window is on screen.
  QTimer::singleShot(0, [] {
    std::thread([] {
      snd_mixer_t* mixer = nullptr;
      if (snd_mixer_open(&mixer, 0) == 0 && snd_mixer_attach(mixer, "default") == 0 &&
          snd_mixer_selem_register(mixer, nullptr, nullptr) == 0)
        snd_mixer_load(mixer);
    }).detach();
  });
#endif
  return QApplication::exec();
}
