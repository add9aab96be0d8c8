// SPDX-FileCopyrightText: 2026 The Tavo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_view.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "window/contrast.h"

namespace tavo {

namespace {

// The list behind refreshAll: a view enters it in its constructor and leaves it in its destructor.
// Being a local static, it is created at first use.
std::vector<FormView*>& openViews() {
  static std::vector<FormView*> views;
  return views;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Each run of two blanks or more becomes a line break.
QString breakAtRunsOfBlanks(const QString& caption) {
  QString broken;
  broken.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size();) {
    qsizetype end = i;
    while (end < caption.size() && caption[end] == ' ') ++end;
    if (end - i >= 2) {
      broken += '\n';
      i = end;
    } else {
      broken += caption[i++];
    }
  }
  return broken;
}

// The design's dialog font: the places were drawn for text of Arial's metrics at 10 pixels, which
// Liberation Sans keeps. In a font a form names, Thai text falls back to a font that has its
// glyphs.
const QString kDesignFamily = QStringLiteral("Liberation Sans");
const QStringList kDesignFamilies = {kDesignFamily, "Loma", "Tlwg Typo"};
constexpr int kDesignPixelSize = 10;
int pixelsForPoints(double points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }

// The family alone: the signs and the design's height need no fallback, and each family more is
// one more font looked up before the window is shown.
QFont designFont(bool bold) {
  QFont f;
  f.setFamilies({kDesignFamily});
  f.setPixelSize(kDesignPixelSize);
  f.setBold(bold);
  return f;
}

bool hasFontOfItsOwn(const Font& font) { return !font.family.empty() || font.pointSize > 0; }

// A font the form names (the About window's): in the design's families, its size grown with the
// layout. Else the desktop's dialog font.
QFont fontOf(const Font& font, const Font& formFont, const QFont& dialogFont, double scale) {
  QFont f = dialogFont;
  const Font& named = hasFontOfItsOwn(font) ? font : formFont;
  if (hasFontOfItsOwn(named)) {
    f = QFont();
    if (named.family.empty() || named.family == "Tahoma") {
      f.setFamilies(kDesignFamilies);
    } else {
      f.setFamilies(QStringList{qs(named.family)} + kDesignFamilies);
    }
    const int pixels = named.pointSize > 0 ? pixelsForPoints(named.pointSize) : kDesignPixelSize;
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * scale))));
  }
  f.setBold(font.bold || formFont.bold);
  f.setUnderline(font.underline);
  return f;
}

// A caption of signs alone ("<->", ">"): it reads the same in any family, and the design's, whose
// signs are narrow, keeps it within its small place at the desktop's size of text.
bool isSymbol(const std::string& caption) {
  return !caption.empty() && std::none_of(caption.begin(), caption.end(), [](unsigned char c) {
    return std::isalnum(c) || c == ' ' || c >= 0x80;
  });
}

QFont symbolFont(bool bold, double scale) {
  QFont f = designFont(bold);
  f.setPixelSize(static_cast<int>(std::lround(kDesignPixelSize * scale)));
  return f;
}

QFont desktopDialogFont(const Form& form) {
  QFont f = QApplication::font();
  if (form.font.bold) f.setBold(true);
  return f;
}

// The scale where the desktop's text is as tall as the design's: where the layout starts from.
double heightScale(const QFont& dialogFont) {
  const QFontMetricsF shown(dialogFont), design(designFont(dialogFont.bold()));
  return std::max(1.0, shown.height() / design.height());
}

// Whether the widget's text has room in it: a caption on one line, a label's words wrapped, a
// field's line of text.
bool textFits(const QWidget* w) {
  const QFontMetrics metrics(w->font());
  if (auto* button = qobject_cast<const QPushButton*>(w))
    return metrics.horizontalAdvance(button->text()) + 4 <= w->width() &&
           metrics.height() <= w->height();
  if (auto* box = qobject_cast<const QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return text.left() + metrics.horizontalAdvance(box->text()) <= w->width() &&
           metrics.height() <= w->height();
  }
  if (auto* label = qobject_cast<const QLabel*>(w)) {
    const QRect room = label->contentsRect();
    const QRect needed = metrics.boundingRect(
        QRect(0, 0, room.width(), 100000), label->wordWrap() ? Qt::TextWordWrap : 0, label->text());
    return needed.height() <= room.height() && needed.width() <= room.width();
  }
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w))
    return w->minimumSizeHint().height() <= w->height();
  return true;
}

QColor qtColor(Rgb c) { return QColor(c.red, c.green, c.blue); }
Rgb rgbOf(const QColor& c) { return {c.red(), c.green(), c.blue()}; }

// A label that takes a click ("<->", the About window's link) is reached with Tab and pressed
// with Space or Enter as a button is.
class ClickableLabel : public QLabel {
 public:
  ClickableLabel(Label& label, QWidget* parent) : QLabel(parent), label_(label) {
    setFocusPolicy(Qt::StrongFocus);
    if (label.font.underline) setCursor(Qt::PointingHandCursor);
  }
  bool isLink() const { return label_.font.underline; }
  void press() {
    Label& label = label_;
    FormView::handle([&label] { label.click(); });
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (rect().contains(event->position().toPoint())) press();
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Space:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        press();
        return;
      default:
        QLabel::keyPressEvent(event);
    }
  }

 private:
  Label& label_;
};

// An up-down pair of arrows bound to a text box: a stop of the tab order, stepped with Up and
// Down (as is its field).
class SpinnerWidget : public QWidget {
 public:
  SpinnerWidget(Spinner& spinner, QWidget* parent) : QWidget(parent), spinner_(spinner) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
      auto* arrow = new QToolButton(this);
      arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      arrow->setAutoRepeat(true);
      arrow->setFocusPolicy(Qt::NoFocus);
      arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      arrow->setObjectName(up ? "up" : "down");
      arrow->setAccessibleName(qs(up ? spinner.upName() : spinner.downName()));
      QObject::connect(arrow, &QToolButton::clicked, this, [this, up] { step(up); });
      layout->addWidget(arrow);
    }
  }
  Spinner& spinner() const { return spinner_; }
  void step(bool up) {
    Spinner& spinner = spinner_;
    FormView::handle([&spinner, up] { up ? spinner.up() : spinner.down(); });
    QAccessibleValueChangeEvent changed(this, spinner.value());
    QAccessible::updateAccessibility(&changed);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
      step(event->key() == Qt::Key_Up);
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  Spinner& spinner_;
};

// Up and Down in a spinner's field step it, as its arrows do.
class StepsWithArrowKeys : public QObject {
 public:
  StepsWithArrowKeys(SpinnerWidget* spinner, QObject* field) : QObject(field), spinner_(spinner) {
    field->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    if (spinner_) spinner_->step(key == Qt::Key_Up);
    return true;
  }

 private:
  QPointer<SpinnerWidget> spinner_;
};

// What a screen reader is told of a label that takes a click: a button, or a link when it is drawn
// as one, that can be pressed.
class ClickableLabelAccessible : public QAccessibleWidget {
 public:
  explicit ClickableLabelAccessible(ClickableLabel* label)
      : QAccessibleWidget(label, label->isLink() ? QAccessible::Link : QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
      return static_cast<QLabel*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      static_cast<ClickableLabel*>(widget())->press();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

// A spinner is a spin button with the number of its field as its value.
class SpinnerAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit SpinnerAccessible(SpinnerWidget* spinner)
      : QAccessibleWidget(spinner, QAccessible::SpinBox) {}
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return spinner().value(); }
  void setCurrentValue(const QVariant& value) override {
    Spinner& s = spinner();
    const int number = value.toInt();
    FormView::handle([&s, number] { s.setValue(number); });
  }
  QVariant maximumValue() const override { return spinner().maximum; }
  QVariant minimumValue() const override { return spinner().minimum; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  Spinner& spinner() const { return static_cast<SpinnerWidget*>(widget())->spinner(); }
};

QAccessibleInterface* accessibleOfOurWidgets(const QString&, QObject* object) {
  if (auto* label = dynamic_cast<ClickableLabel*>(object))
    return new ClickableLabelAccessible(label);
  if (auto* spinner = dynamic_cast<SpinnerWidget*>(object)) return new SpinnerAccessible(spinner);
  return nullptr;
}

// A disabled widget keeps the text colours of an enabled one, and a field the window's background
// as read-only fields have: it reads as a display, not as a control switched off or to type in.
void showAsReadout(QWidget* widget) {
  QPalette palette = widget->palette();
  for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
    palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
  palette.setColor(QPalette::Disabled, QPalette::Base,
                   palette.color(QPalette::Active, QPalette::Window));
  widget->setPalette(palette);
}

}  // namespace

// A frame drawn over the control that has the keyboard focus, whatever the style draws for it: two
// pixels wide at least, in a colour at 3:1 against the window and the fields.
class FocusFrame : public QWidget {
 public:
  explicit FocusFrame(FormView* view) : QWidget(view), view_(view) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
  }
  void follow(QWidget* focused) {
    QWidget* control = nullptr;
    for (QWidget* w = focused; w && w != view_; w = w->parentWidget())
      if (w->parentWidget() == view_) control = w;
    if (!control || control == this) {
      hide();
      return;
    }
    width_ = std::max(2, static_cast<int>(std::lround(view_->scale())));
    setGeometry(control->geometry());
    raise();
    show();
    update();
  }
  static QColor colourFor(const QPalette& palette) {
    // The highlight's colour, shaded until it stands at 3:1 against the window and the fields; a
    // second time, as the shade for one may take it back under 3:1 against the other.
    const Rgb window = rgbOf(palette.color(QPalette::Window));
    const Rgb base = rgbOf(palette.color(QPalette::Base));
    Rgb colour = rgbOf(palette.color(QPalette::Highlight));
    for (int pass = 0; pass < 2; ++pass)
      colour = withContrast(withContrast(colour, window, 3), base, 3);
    return qtColor(colour);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colour = colourFor(palette());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QRect r = rect();
    painter.drawRect(QRect(r.left(), r.top(), r.width(), width_));
    painter.drawRect(QRect(r.left(), r.bottom() - width_ + 1, r.width(), width_));
    painter.drawRect(QRect(r.left(), r.top(), width_, r.height()));
    painter.drawRect(QRect(r.right() - width_ + 1, r.top(), width_, r.height()));
  }

 private:
  FormView* view_;
  int width_ = 2;
};

FormView::FormView(Form& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      dialogFont_(desktopDialogFont(form)),
      scale_(heightScale(dialogFont_)) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&accessibleOfOurWidgets);
    return true;
  }();
  (void)factoryInstalled;
  // Before the widgets, which take it as they are made.
  setFont(fontOf({}, form.font, dialogFont_, scale_));
  for (Control* control : form.controls()) widgets_[control] = build(*control);
  for (Control* control : form.controls()) {
    if (widgets_[control]->focusPolicy() & Qt::TabFocus) {
      firstStop_ = widgets_[control];
      break;
    }
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (!disablingControl_ && old && now && isAncestorOf(old) && isAncestorOf(now))
      focusMovedByUser_ = true;
  });
  connectLabelsToTheirFields();
  // The captions first: the layout grows until they fit.
  refresh();
  growUntilTextFits();
  focusFrame_ = new FocusFrame(this);
  openViews().push_back(this);
}

FormView::~FormView() {
  auto& views = openViews();
  // Must happen before the view is gone, or the next refreshAll would call into a destroyed
  // object.
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

int FormView::px(int twips) const {
  return static_cast<int>(std::lround(twips * scale_ / kTwipsPerPixel));
}

// From the edges, so that controls that meet in the design meet on the screen.
QRect FormView::rectOf(const Place& place) const {
  const int left = px(place.left), top = px(place.top);
  return QRect(left, top, px(place.left + place.width) - left, px(place.top + place.height) - top);
}

QWidget* FormView::widgetFor(const Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

QWidget* FormView::build(Control& control) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case Control::Kind::Button: {
      auto& button = static_cast<Button&>(control);
      auto* w = new QPushButton(this);
      w->setAutoDefault(false);
      w->setDefault(button.isDefault);
      // A toggle's pressed state comes from the control; the refresh after the click sets it.
      w->setCheckable(button.toggle);
      connect(w, &QPushButton::clicked, [&button] { handle([&button] { button.click(); }); });
      widget = w;
      break;
    }
    case Control::Kind::Label: {
      auto& label = static_cast<Label&>(control);
      auto* w = label.onClick ? new ClickableLabel(label, this) : new QLabel(this);
      // Only blanks break a caption: one word ("<->") stays whole; an empty one may get words.
      w->setWordWrap(label.caption.empty() || label.caption.find(' ') != std::string::npos);
      w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      w->setTextFormat(Qt::PlainText);
      widget = w;
      break;
    }
    case Control::Kind::TextBox: {
      auto& box = static_cast<TextBox&>(control);
      if (box.multiLine) {
        auto* w = new QPlainTextEdit(this);
        w->setLineWrapMode(QPlainTextEdit::NoWrap);
        w->setVerticalScrollBarPolicy(box.scrollBars ? Qt::ScrollBarAlwaysOn
                                                     : Qt::ScrollBarAsNeeded);
        w->setHorizontalScrollBarPolicy(box.scrollBars ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAsNeeded);
        // Tab moves on to the next control rather than typing a tab into the text.
        w->setTabChangesFocus(true);
        const std::string name = accessibleNameOf(box);
        w->verticalScrollBar()->setAccessibleName(qs(name + " vertical scroll"));
        w->horizontalScrollBar()->setAccessibleName(qs(name + " horizontal scroll"));
        connect(w, &QPlainTextEdit::textChanged, [w, &box] {
          // The box keeps carriage returns as line separators.
          box.text = w->toPlainText().replace('\n', '\r').toStdString();
        });
        widget = w;
      } else {
        auto* w = new QLineEdit(this);
        w->setFrame(true);
        connect(w, &QLineEdit::textEdited,
                [&box](const QString& text) { box.text = text.toStdString(); });
        widget = w;
      }
      break;
    }
    case Control::Kind::CheckBox: {
      auto& check = static_cast<CheckBox&>(control);
      auto* w = new QCheckBox(this);
      connect(w, &QCheckBox::clicked, [&check] { handle([&check] { check.click(); }); });
      widget = w;
      break;
    }
    case Control::Kind::ComboBox: {
      auto& combo = static_cast<ComboBox&>(control);
      auto* w = new QComboBox(this);
      w->setEditable(combo.editable);
      w->setInsertPolicy(QComboBox::NoInsert);
      // Only a pick from the list is a click: an editable box would also report one when editing
      // ends on a text that names an entry, overwriting whatever the pick would set.
      if (QLineEdit* edit = w->lineEdit()) {
        disconnect(edit, &QLineEdit::editingFinished, w, nullptr);
        disconnect(edit, &QLineEdit::returnPressed, w, nullptr);
      }
      connect(w, &QComboBox::activated,
              [&combo](int index) { handle([&combo, index] { combo.pick(index); }); });
      connect(w, &QComboBox::editTextChanged, [w, &combo](const QString& text) {
        if (!w->signalsBlocked()) combo.text = text.toStdString();
      });
      widget = w;
      break;
    }
    case Control::Kind::Spinner:
      widget = new SpinnerWidget(static_cast<Spinner&>(control), this);
      break;
    case Control::Kind::Line: {
      auto* w = new QFrame(this);
      w->setFrameShape(QFrame::HLine);
      w->setFrameShadow(QFrame::Sunken);
      widget = w;
      break;
    }
  }
  widget->setObjectName(qs(control.name));
  if (control.readout) showAsReadout(widget);
  return widget;
}

// The fonts that grow with the layout: those the form names, and the signs' design family.
void FormView::applyFonts() {
  if (hasFontOfItsOwn(form_.font)) setFont(fontOf({}, form_.font, dialogFont_, scale_));
  for (auto& [control, widget] : widgets_) {
    if (isSymbol(captionOf(*control))) {
      widget->setFont(symbolFont(control->font.bold || form_.font.bold, scale_));
    } else if (hasFontOfItsOwn(control->font) || control->font.bold || control->font.underline) {
      widget->setFont(fontOf(control->font, form_.font, dialogFont_, scale_));
    }
  }
}

// The places and the fonts that grow, in the layout's scale.
void FormView::layOut() {
  setFixedSize(px(form_.clientWidth), px(form_.clientHeight));
  applyFonts();
  for (auto& [control, widget] : widgets_) {
    const Place& p = control->place;
    if (control->kind == Control::Kind::Line) {
      widget->setGeometry(px(p.left), px(p.top) - 1, px(p.width), 2);
    } else {
      widget->setGeometry(rectOf(p));
    }
  }
  keepLabelsClearOfNeighbours();
}

// Where a label's words must end: before a control that stands beside it inside its place.
int FormView::textRight(const Control& label) const {
  const Place& place = label.place;
  int right = place.left + place.width;
  // Only blanks may break a caption: a narrower box would let "<->" break at its hyphen.
  if (static_cast<const Label&>(label).caption.find(' ') == std::string::npos) return right;
  for (const auto& [other, otherWidget] : widgets_) {
    const Place& o = other->place;
    if (other == &label || other->kind == Control::Kind::Label ||
        other->kind == Control::Kind::Line)
      continue;
    const bool besideIt = o.top < place.top + place.height && place.top < o.top + o.height;
    if (besideIt && o.left > place.left && o.left < right) right = o.left;
  }
  return right;
}

int FormView::labelGap() const { return std::max(2, px(30)); }

// The least scale, from the present one, at which the text of every control whose font stays as
// the desktop gives it has its room, worked out from the font's metrics: a wider family than the
// design's needs more than the height of its text says. Signs and named fonts grow with the
// layout and keep the design's proportions.
double FormView::leastScaleForText() const {
  constexpr double kStep = 0.05, kLargest = 8;
  // A pixel for the rounding of the places.
  constexpr double kSlack = 1;
  double least = scale_;
  for (const auto& [control, widget] : widgets_) {
    if (isSymbol(captionOf(*control)) || hasFontOfItsOwn(control->font)) continue;
    const Place& p = control->place;
    const double width = p.width / double{kTwipsPerPixel},
                 height = p.height / double{kTwipsPerPixel};
    if (width <= 0 || height <= 0) continue;
    const QFontMetricsF metrics(widget->font());
    const QString caption = qs(captionOf(*control));
    switch (control->kind) {
      case Control::Kind::Button:
        least = std::max({least, (metrics.horizontalAdvance(caption) + 4 + kSlack) / width,
                          (metrics.height() + kSlack) / height});
        break;
      case Control::Kind::CheckBox: {
        auto* box = static_cast<const QCheckBox*>(widget);
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const int left =
            box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).left();
        least = std::max({least, (left + metrics.horizontalAdvance(caption) + kSlack) / width,
                          (metrics.height() + kSlack) / height});
        break;
      }
      case Control::Kind::TextBox:
      case Control::Kind::ComboBox:
        if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget))
          least = std::max(least, (widget->minimumSizeHint().height() + kSlack) / height);
        break;
      case Control::Kind::Label: {
        auto* label = static_cast<const QLabel*>(widget);
        const int clear = textRight(*control) - p.left;
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        for (double s = least; s < kLargest; s += kStep) {
          const auto at = [s](double pixels) { return static_cast<int>(std::lround(pixels * s)); };
          int room = at(width);
          if (clear < p.width) room = at(clear / double{kTwipsPerPixel}) - std::max(2, at(2));
          const QRectF needed =
              metrics.boundingRect(QRectF(0, 0, room, 100000), flags, label->text());
          if (needed.width() <= room && needed.height() + kSlack <= at(height)) {
            least = s;
            break;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return least;
}

// From the scale where the desktop's text is as tall as the design's to the least one where every
// caption has its room; a small step more where the rounding of the places still cuts one.
void FormView::growUntilTextFits() {
  constexpr double kStep = 0.05, kLargest = 8;
  scale_ = leastScaleForText();
  layOut();
  // A sign grows with its place in the design's proportions, so it fits at every scale as in the
  // design: measuring it would only load its font before the window is shown.
  const auto everyTextFits = [this] {
    return std::all_of(widgets_.begin(), widgets_.end(), [](const auto& entry) {
      return isSymbol(captionOf(*entry.first)) || textFits(entry.second);
    });
  };
  while (scale_ < kLargest && !everyTextFits()) {
    scale_ += kStep;
    layOut();
  }
}

// A label whose place reaches under a control beside it wraps its words before that control, so
// that no text runs over the box it names ("scan        duration [sec]" beside its field).
void FormView::keepLabelsClearOfNeighbours() {
  for (auto& [control, widget] : widgets_) {
    if (control->kind != Control::Kind::Label) continue;
    const Place& label = control->place;
    const int inset = px(label.left + label.width) - px(textRight(*control));
    widget->setContentsMargins(0, 0, inset > 0 ? inset + labelGap() : 0, 0);
  }
}

// The label beside a field is its buddy, so that a screen reader finds it as the field's label;
// a spinner's field steps it with Up and Down.
void FormView::connectLabelsToTheirFields() {
  for (auto& [control, widget] : widgets_) {
    if (control->labelledBy)
      if (auto* label = qobject_cast<QLabel*>(widgetFor(*control->labelledBy)))
        label->setBuddy(widget);
    if (control->kind == Control::Kind::Spinner) {
      auto& spinner = static_cast<const Spinner&>(*control);
      if (QWidget* field = widgetFor(spinner.buddy))
        new StepsWithArrowKeys(static_cast<SpinnerWidget*>(widget), field);
    }
  }
}

void FormView::changeEvent(QEvent* event) {
  // The highlight and the focus frame take their shades from the palette.
  if (event->type() == QEvent::PaletteChange) refresh();
  QWidget::changeEvent(event);
}

void FormView::refresh() {
  for (auto& [control, widget] : widgets_) refreshControl(const_cast<Control&>(*control), widget);
  // Comes after the loop because a disabled widget takes no focus: a control enabled by the same
  // handler must have its widget enabled first.
  if (Control* focus = form_.takeFocusRequest())
    if (QWidget* w = widgetFor(*focus)) w->setFocus(Qt::OtherFocusReason);
  // The request can still stand at later refreshes, so the flag keeps formClosed to a single
  // emission.
  if (form_.closeRequested() && !closeSignalled_) {
    closeSignalled_ = true;
    emit formClosed();
  }
  // Sent on every refresh, changed or not. A directly connected slot must not refresh the views
  // itself, or it would call itself without end.
  emit refreshed();
}

void FormView::refreshControl(Control& control, QWidget* widget) {
  if (widget->isEnabled() != control.enabled) {
    // Disabling the control that has the focus moves it on: that is no move of the user's.
    disablingControl_ = true;
    widget->setEnabled(control.enabled);
    disablingControl_ = false;
    if (control.enabled && widget == firstStop_ && !focusMovedByUser_)
      widget->setFocus(Qt::OtherFocusReason);
  }
  if (widget->toolTip() != qs(control.tooltip)) widget->setToolTip(qs(control.tooltip));
  const QString name = qs(accessibleNameOf(control));
  if (widget->accessibleName() != name) widget->setAccessibleName(name);
  const QString description = qs(control.accessibleDescription);
  if (widget->accessibleDescription() != description) widget->setAccessibleDescription(description);
  const QSignalBlocker block(widget);
  switch (control.kind) {
    case Control::Kind::Button: {
      auto& button = static_cast<Button&>(control);
      auto* w = static_cast<QPushButton*>(widget);
      const QString caption = qs(button.caption);
      if (w->text() != caption) w->setText(caption);
      if (w->isCheckable() && w->isChecked() != button.pressed) w->setChecked(button.pressed);
      break;
    }
    case Control::Kind::Label: {
      auto* w = static_cast<QLabel*>(widget);
      // The classic labels separate lines with a carriage return alone, and push a word onto the
      // next line with a run of blanks in a caption of one line ("scan        duration [sec]"):
      // both break the line here, however wide the desktop font's blank is.
      QString caption = qs(static_cast<Label&>(control).caption).replace('\r', '\n');
      if (w->wordWrap() && !caption.contains('\n')) caption = breakAtRunsOfBlanks(caption);
      if (w->text() != caption) w->setText(caption);
      break;
    }
    case Control::Kind::TextBox: {
      auto& box = static_cast<TextBox&>(control);
      QPalette palette = widget->palette();
      const QPalette& desktop = QApplication::palette();
      // A state colour keeps 4.5:1 for the field's text in the desktop's palette, light or dark:
      // its shade follows the text, its hue stays.
      const QColor back =
          box.backColor == kWindowBackground
              ? desktop.color(QPalette::Base)
              : qtColor(withContrast(rgbOfBgr(box.backColor),
                                     rgbOf(desktop.color(QPalette::Active, QPalette::Text)), 4.5));
      // Compared in the active group: a disabled widget's palette answers from its disabled one,
      // which a readout keeps for its own look.
      if (palette.color(QPalette::Active, QPalette::Base) != back) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
          if (group != QPalette::Disabled || !box.readout)
            palette.setColor(group, QPalette::Base, back);
        widget->setPalette(palette);
      }
      const QString text = qs(box.text);
      if (box.multiLine) {
        auto* w = static_cast<QPlainTextEdit*>(widget);
        const QString shown = QString(text).replace('\r', '\n');
        if (w->toPlainText() != shown) w->setPlainText(shown);
      } else {
        auto* w = static_cast<QLineEdit*>(widget);
        if (w->text() != text) w->setText(text);
      }
      break;
    }
    case Control::Kind::CheckBox: {
      auto& check = static_cast<CheckBox&>(control);
      auto* w = static_cast<QCheckBox*>(widget);
      if (w->text() != qs(check.caption)) w->setText(qs(check.caption));
      const Qt::CheckState state = check.value == 1   ? Qt::Checked
                                   : check.value == 2 ? Qt::PartiallyChecked
                                                      : Qt::Unchecked;
      if (w->checkState() != state) w->setCheckState(state);
      break;
    }
    case Control::Kind::ComboBox: {
      auto& combo = static_cast<ComboBox&>(control);
      auto* w = static_cast<QComboBox*>(widget);
      // Its text and its list are parts a screen reader reaches on their own.
      if (QLineEdit* edit = w->lineEdit(); edit && edit->accessibleName() != name)
        edit->setAccessibleName(name);
      if (w->view()->accessibleName() != name) w->view()->setAccessibleName(name);
      QStringList items;
      for (const auto& item : combo.items) items << qs(item);
      QStringList shown;
      for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
      if (shown != items) {
        w->clear();
        w->addItems(items);
      }
      // The current entry is the one shown, so that Down and Up go on from it.
      const QString text = qs(combo.text);
      const int current = items.indexOf(text);
      if (w->currentIndex() != current) w->setCurrentIndex(current);
      if (combo.editable && w->currentText() != text) w->setEditText(text);
      break;
    }
    case Control::Kind::Spinner:
    case Control::Kind::Line:
      break;
  }
}

void FormView::refreshAll() {
  // Slots that run during this loop must not create or destroy a view, since that would change the
  // vector being walked.
  for (FormView* view : openViews()) view->refresh();
}

void FormView::attachRuntime(QtRuntime& runtime) {
  runtime.setBeforeYield(&FormView::refreshAll);
  runtime.setHandlerRunner(&FormView::handle);
}

void FormView::handle(const std::function<void()>& handler) {
  if (handler) handler();
  // Runs even for an empty handler, and covers all open views.
  refreshAll();
}

FormArea::FormArea(FormView* view, QWidget* parent) : QScrollArea(parent), view_(view) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(false);
  // Tab goes from control to control, never to the area around them.
  setFocusPolicy(Qt::NoFocus);
  setWidget(view);
  setBackgroundRole(QPalette::Window);
}

QSize FormArea::fittedSize(QSize frame) const {
  QSize size = view_->size();
  const QScreen* screen = view_->screen() ? view_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return size;
  const QSize room = screen->availableGeometry().size() - frame;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // A scroll bar one way takes room the other way.
  const bool tooTall = size.height() > room.height();
  const bool tooWide = size.width() + (tooTall ? bar : 0) > room.width();
  if (tooTall) size.setWidth(size.width() + bar);
  if (tooWide) size.setHeight(size.height() + bar);
  return size.boundedTo(room);
}

}  // namespace tavo
