/*
 * Shows a form as Qt widgets and keeps the two in step. The constructor builds one widget per
 * control; from then on user input goes into the control, and refresh copies the control's state
 * back to the widget. Handlers run through handle, which afterwards refreshes the views listed in
 * openViews, because a handler may change the state of another form than its own. The widgets hold
 * references to the form and its controls, so both must outlive the view.
 */
#include "ui/form_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace tavo {

namespace {

// The list behind refreshAll: a view enters it in its constructor and leaves it in its destructor.
// Being a local static, it is created at first use.
std::vector<FormView*>& openViews() {
  static std::vector<FormView*> views;
  return views;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The classic dialog font had Arial's metrics; Liberation Sans keeps them. Thai text falls back
// to a font that has its glyphs.
const QStringList kDialogFamilies = {"Liberation Sans", "Loma", "Tlwg Typo"};
// Sizes in logical pixels, so that the text keeps its proportion to the layout at any scale.
constexpr int kDialogPixelSize = 10;
// Converts at 96 pixels and 72 points to the inch, rounded to the nearest pixel: 8 points give
// 10.67, so 11.
int pixelsForPoints(double points) { return static_cast<int>(points * 96.0 / 72.0 + 0.5); }

// Calls `onClick` when the label is pressed.
class ClickFilter : public QObject {
 public:
  ClickFilter(QObject* parent, std::function<void()> onClick)
      : QObject(parent), onClick_(std::move(onClick)) {}
  // Acts on the release of a mouse button, whichever it is, and returns true so that the label
  // itself does not get the event.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      FormView::handle(onClick_);
      return true;
    }
    return false;
  }

 private:
  std::function<void()> onClick_;
};

// An up-down pair of arrows bound to a text box.
class SpinnerWidget : public QWidget {
 public:
  SpinnerWidget(Spinner& spinner, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (bool up : {true, false}) {
      auto* arrow = new QToolButton(this);
      arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      // While an arrow is held down, clicked keeps coming, so the handler runs once for each
      // repeat.
      arrow->setAutoRepeat(true);
      // The focus stays where it was, so the arrows do not pull the cursor out of a field.
      arrow->setFocusPolicy(Qt::NoFocus);
      arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      arrow->setObjectName(up ? "up" : "down");
      QObject::connect(arrow, &QToolButton::clicked, [&spinner, up] {
        FormView::handle([&spinner, up] { up ? spinner.up() : spinner.down(); });
      });
      layout->addWidget(arrow);
    }
  }
};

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

// The lowest byte is red and the third is blue: 0xFF8000 gives red 0, green 128, blue 255.
QColor qtColor(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

QFont FormView::fontFor(const Font& font, const Font& formFont) {
  QFont f;
  const std::string& family = font.family.empty() ? formFont.family : font.family;
  // Both cases use the dialog families alone; another family is put in front of them, and they
  // remain as its fallback.
  if (family.empty() || family == "Tahoma") {
    f.setFamilies(kDialogFamilies);
  } else {
    f.setFamilies(QStringList{qs(family)} + kDialogFamilies);
  }
  // The control's own size wins, then the form's, then kDialogPixelSize; zero means not set.
  const double points = font.pointSize > 0 ? font.pointSize : formFont.pointSize;
  f.setPixelSize(points > 0 ? pixelsForPoints(points) : kDialogPixelSize);
  // A control cannot switch off the form's bold, while underline comes from the control alone.
  f.setBold(font.bold || formFont.bold);
  f.setUnderline(font.underline);
  return f;
}

FormView::FormView(Form& form, QWidget* parent) : QWidget(parent), form_(form) {
  setFixedSize(px(form.clientWidth), px(form.clientHeight));
  setFont(fontFor({}, form.font));
  for (Control* control : form.controls()) widgets_[control] = build(*control);
  keepLabelsClearOfNeighbours();
  openViews().push_back(this);
  // Nobody can be connected yet, so signals sent by this first refresh go unheard. A form that
  // already asks to be closed would use up its single formClosed here, which is why such a form
  // must be turned away before a view is made, as showModal does.
  refresh();
}

FormView::~FormView() {
  auto& views = openViews();
  // Must happen before the view is gone, or the next refreshAll would call into a destroyed
  // object.
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

QWidget* FormView::widgetFor(const Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

// Makes the widget with its place, font and connections only; captions, texts and values come from
// refreshControl. The new widget is a child of the view, which deletes it.
QWidget* FormView::build(Control& control) {
  QWidget* widget = nullptr;
  switch (control.kind) {
    case Control::Kind::Button: {
      auto& button = static_cast<Button&>(control);
      auto* w = new QPushButton(this);
      // In a dialog, Qt would otherwise let a focused push button take over as the default one.
      w->setAutoDefault(false);
      w->setDefault(button.isDefault);
      connect(w, &QPushButton::clicked, [&button] { handle([&button] { button.click(); }); });
      widget = w;
      break;
    }
    case Control::Kind::Label: {
      auto& label = static_cast<Label&>(control);
      auto* w = new QLabel(this);
      w->setWordWrap(true);
      w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // Keeps Qt from reading a caption with angle brackets as markup.
      w->setTextFormat(Qt::PlainText);
      // Checked only once, here: a label must have its handler before the view is built to become
      // clickable.
      if (label.onClick) {
        w->installEventFilter(new ClickFilter(w, [&label] { label.click(); }));
        if (label.font.underline) w->setCursor(Qt::PointingHandCursor);
      }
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
        // This signal also comes when the program sets the text; the blocker in refreshControl
        // holds it back then.
        connect(w, &QPlainTextEdit::textChanged, [w, &box] {
          // The box keeps carriage returns as line separators.
          box.text = w->toPlainText().replace('\n', '\r').toStdString();
        });
        widget = w;
      } else {
        auto* w = new QLineEdit(this);
        w->setFrame(true);
        // Sent for the user's edits only, not for setText. The text is stored without handle, so
        // typing does not refresh the views.
        connect(w, &QLineEdit::textEdited,
                [&box](const QString& text) { box.text = text.toStdString(); });
        widget = w;
      }
      break;
    }
    case Control::Kind::CheckBox: {
      auto& check = static_cast<CheckBox&>(control);
      auto* w = new QCheckBox(this);
      // Qt has already toggled the box at this point; the refresh after the handler sets it to
      // whatever value the control then holds.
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
  const Place& p = control.place;
  if (control.kind == Control::Kind::Line) {
    // A line is two pixels high and starts one above its place; the height of the place is not
    // used.
    widget->setGeometry(px(p.left), px(p.top) - 1, px(p.width), 2);
  } else {
    widget->setGeometry(px(p.left), px(p.top), px(p.width), px(p.height));
  }
  // Other controls take the view's font, which Qt passes down to child widgets.
  if (!control.font.family.empty() || control.font.pointSize > 0 || control.font.bold ||
      control.font.underline)
    widget->setFont(fontFor(control.font, form_.font));
  if (control.readout) showAsReadout(widget);
  return widget;
}

// A label whose place reaches under a control beside it wraps its words before that control, so
// that no text runs over the box it names ("scan        duration [sec]" beside its field).
void FormView::keepLabelsClearOfNeighbours() {
  for (auto& [control, widget] : widgets_) {
    if (control->kind != Control::Kind::Label) continue;
    // Only blanks may break a caption: a narrower box would let "<->" break at its hyphen.
    if (static_cast<const Label&>(*control).caption.find(' ') == std::string::npos) continue;
    const Place& label = control->place;
    // Starts at the label's own right edge and moves left to the nearest control that overlaps it
    // in height and begins inside it.
    int right = label.left + label.width;
    for (const auto& [other, otherWidget] : widgets_) {
      const Place& o = other->place;
      if (other == control || other->kind == Control::Kind::Label ||
          other->kind == Control::Kind::Line)
        continue;
      const bool besideIt = o.top < label.top + label.height && label.top < o.top + o.height;
      if (besideIt && o.left > label.left && o.left < right) right = o.left;
    }
    constexpr int kGapPixels = 2;
    // Measured in pixels after rounding: a label from 0 to 1500 twips with a neighbour at 1200
    // gives 100 - 80 = 20, so a right margin of 22. Only the text gets narrower; the widget keeps
    // its size.
    const int inset = px(label.left + label.width) - px(right);
    if (inset > 0) widget->setContentsMargins(0, 0, inset + kGapPixels, 0);
  }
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
  if (widget->isEnabled() != control.enabled) widget->setEnabled(control.enabled);
  if (widget->toolTip() != qs(control.tooltip)) widget->setToolTip(qs(control.tooltip));
  // Silences the widget until the function returns, so that the values set below do not run the
  // connections made in build.
  const QSignalBlocker block(widget);
  switch (control.kind) {
    case Control::Kind::Button: {
      auto* w = static_cast<QPushButton*>(widget);
      const QString caption = qs(static_cast<Button&>(control).caption);
      if (w->text() != caption) w->setText(caption);
      break;
    }
    case Control::Kind::Label: {
      auto* w = static_cast<QLabel*>(widget);
      // The classic labels separate lines with a carriage return alone.
      const QString caption = qs(static_cast<Label&>(control).caption).replace('\r', '\n');
      if (w->text() != caption) w->setText(caption);
      break;
    }
    case Control::Kind::TextBox: {
      auto& box = static_cast<TextBox&>(control);
      QPalette palette = widget->palette();
      const QColor back = box.backColor == kWindowBackground
                              ? QApplication::palette().color(QPalette::Base)
                              : qtColor(box.backColor);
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
        // Setting the text resets the cursor and the undo history, so it is done only on a real
        // difference; otherwise each refresh would disturb someone typing.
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
      QStringList items;
      for (const auto& item : combo.items) items << qs(item);
      QStringList shown;
      for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
      // Filled anew only when the entries differ; clearing also drops the current entry and text,
      // which the steps below restore.
      if (shown != items) {
        w->clear();
        w->addItems(items);
      }
      // The current entry is the one shown, so that Down and Up go on from it.
      const QString text = qs(combo.text);
      // This is -1 for a text that is not in the list, which leaves no entry selected. Of equal
      // entries the first is taken.
      const int current = items.indexOf(text);
      if (w->currentIndex() != current) w->setCurrentIndex(current);
      // Must follow setCurrentIndex, which replaces the edited text with the entry's, or with
      // nothing for -1.
      if (combo.editable && w->currentText() != text) w->setEditText(text);
      break;
    }
    case Control::Kind::Spinner:
    // These have no value of their own to show; the enabled state and tooltip are already set
    // above.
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

}  // namespace tavo
