/*
 * Runs the main window: it lays out the controls, connects buttons, timers and menu entries to
 * their handlers, and keeps the mute state. Form_Load reads the settings and opens the mixer, and
 * Form_Unload undoes volume changes, closes the mixer and saves the settings. Features that change
 * something the user must get back register a restore action under their name, and unloading runs
 * those still registered. Muting uses the same list.
 */
#include "app/form1.h"

#include "about/about_window.h"
#include "app/module1.h"
#include "app/numbers.h"
#include "audio/ad_break_dim.h"
#include "audio/dim_cycle.h"
#include "audio/module2.h"
#include "settings/settings_file.h"
#include "settings/setup_dialog.h"

namespace tavo {

// Module2 is built on *module1_, so module1_ has to be declared before module2_ in the class:
// members are initialized in declaration order, not in the order written here. The predicate given
// to Module1 reads unloaded_ at each call and so sees the unloading when it happens.
Form1::Form1(Desktop& desktop, BuildInfo build)
    : Form("Tavo 1.0"),
      Timer1(desktop.runtime, 60000),
      Timer2(desktop.runtime, 60000),
      Timer2a(desktop.runtime, 60000),
      Timer3(desktop.runtime, 600),
      Timer4(desktop.runtime, 500),
      desktop(desktop),
      build(std::move(build)),
      module1_(std::make_unique<Module1>(desktop, state, [this] { return unloaded_; })),
      module2_(std::make_unique<Module2>(desktop.mixer, *module1_)),
      settings_(std::make_unique<SettingsFile>(*this)),
      adBreakDim_(std::make_unique<AdBreakDim>(*this)),
      dimCycle_(std::make_unique<DimCycle>(*this)) {
  clientWidth = 5310;
  clientHeight = 8115;
  geometry = {4230, 795, 0, 0, false};
  addControls();
  buildMenu();

  Command1.onClick = [this] { Command1_Click(); };
  Command8.onClick = [this] { Command8_Click(); };
  Command5a.onClick = [this] { Command5a_Click(); };
  Command2.onClick = [this] { adBreakDim_->Command2_Click(); };
  Check2.onClick = [this] { dimCycle_->Check2_Click(); };
  Timer2.onTick = [this] { dimCycle_->Timer2_Timer(); };
  Combo1.onPick = [this](int index) { dimCycle_->Combo1_Click(index); };
  Label2.onClick = [this] { dimCycle_->Label2_Click(); };
}

// Defined here, where the included headers make the feature classes complete, as unique_ptr needs
// to delete them.
Form1::~Form1() = default;

void Form1::addControls() {
  Text2b.tooltip = "winamp hnd";
  Command11.tooltip = "reget wamp hnd";
  Text1_1.tooltip = "delay for scanTV";
  Check7.tooltip = "can chg duration while run";
  Check3.tooltip = "can chg duration while run";
  Check8.tooltip = "can chg duration while run";
  Label2.tooltip = "click to swap value";
  Label2.font.bold = true;
  Combo1.tooltip = "swap value for box on leftside";
  Combo2.tooltip = "work type for gen log";
  Command9[3].tooltip = "stop sound";

  // The busy lock starts mixed: only "dim AD vol" is usable.
  Command3.enabled = false;
  Command6.enabled = false;
  Command4.enabled = false;
  // Features whose controls nothing enables yet.
  Command10.enabled = false;
  Label1_7.enabled = false;
  Text2a.enabled = false;
  for (Button& b : Command5) b.enabled = false;
  for (Button& b : Command9) b.enabled = false;
  Combo2.enabled = false;
  Check8.enabled = false;

  Combo2.sorted = true;
  for (const char* item : {"elec", "relax", "stock", "vb", "xl"}) Combo2.addItem(item);

  // Tab order follows the order of adding.
  add(Command2);
  add(Label1_0);
  add(Text1_0);
  add(Label1_3);
  add(Text1_3);
  add(Command8);
  add(Command7);
  add(Command1);
  add(Text2b);
  add(Command11);
  add(Command3);
  add(Command6);
  add(Command10);
  add(Command4);
  add(Label1_1);
  add(Text1_1);
  add(Label3);
  add(Text2);
  add(Command5a);
  add(Line1);
  add(Check2);
  add(Check7);
  add(Check5);
  add(Check3);
  add(Label1_4);
  add(Label1_5);
  add(Text1_4);
  add(UpDown1);
  add(Label2);
  add(Text1_5);
  add(UpDown2);
  add(Combo1);
  add(Label1_7);
  add(Text2a);
  for (Button& b : Command5) add(b);
  add(Combo2);
  add(Check8);
  for (Button& b : Command9) add(b);
}

void Form1::buildMenu() {
  menuCaption = "key";
  menu = {
      {"mute", "mute", "Ctrl+M", [] {}},
      {"stop1", "stop", "Ctrl+T", [this] { Command1_Click(); }},
      {"tog1", "Toggle dim", "Ctrl+D", [this] { Check2.setValue(Check2.value == 0 ? 1 : 0); }},
      {"Tog2", "Toggle play", "Ctrl+P", [this] { Check3.setValue(Check3.value == 0 ? 1 : 0); }},
      // The "stop sound" action, also while its button is disabled.
      {"clearflash", "clear flashing", "Ctrl+L",
       [this] {
         // The handler is looked up when the entry is picked and may be unset, hence the test
         // before the call.
         if (Command9[3].onClick) Command9[3].onClick();
       }},
      {"about1", "About", "", [this] { about1_Click(); }},
  };
}

void Form1::Form_Load() {
  settings_->read1();
  module2_->mixopen(0);
  state.declined = 0;
  state.mutedflag = 0;
}

void Form1::Form_Unload() {
  if (unloaded_) return;
  // Set before any restore runs, so that a repeated call returns at once and the predicate given
  // to Module1 already answers true.
  unloaded_ = true;
  // The list is moved out first, so a restore action that registers or clears an entry changes the
  // member and not the list being walked.
  auto restores = std::move(restoreOnClose_);
  // Last registered, first undone. If one feature lowered the volume from 80 to 30 and a mute then
  // saved 30, this order sets 30 and then 80; the other way round would end at 30.
  for (auto it = restores.rbegin(); it != restores.rend(); ++it) it->second();
  // Closed only after the restores, which still write the volume through module2_.
  module2_->mixclose();
  settings_->write1();
}

// A feature has at most one entry. Registering again swaps the action but keeps the entry's place,
// and with it its turn at unloading.
void Form1::setRestoreOnClose(const std::string& feature, std::function<void()> restore) {
  for (auto& [name, existing] : restoreOnClose_) {
    if (name == feature) {
      existing = std::move(restore);
      return;
    }
  }
  restoreOnClose_.emplace_back(feature, std::move(restore));
}

void Form1::clearRestoreOnClose(const std::string& feature) {
  // A name that is not registered is no error; nothing is erased.
  std::erase_if(restoreOnClose_, [&](const auto& entry) { return entry.first == feature; });
}

void Form1::Command1_Click() {
  // The stop flag is raised in every mode; unlocking the four buttons and stopping Timer1 is for
  // scan mode 1 only.
  state.stopflag = -1;
  if (state.scanmode == 1) {
    ena1();
    Timer1.setEnabled(false);
  }
}

void Form1::ena1() {
  Command2.enabled = true;
  Command3.enabled = true;
  Command4.enabled = true;
  Command6.enabled = true;
}

void Form1::disa1() {
  Command2.enabled = false;
  Command3.enabled = false;
  Command4.enabled = false;
  Command6.enabled = false;
}

// The caption doubles as the state: ">" switches to the 3915 layout and "<" back to the 2745 one.
// Any other caption would leave the button without effect.
void Form1::Command8_Click() {
  if (Command8.caption == ">") {
    geometry = {8000, 180, 3915, 8625, true};
    Command8.caption = "<";
  } else if (Command8.caption == "<") {
    geometry = {8955, 180, 2745, 8625, true};
    Command8.caption = ">";
  }
}

void Form1::Command5a_Click() {
  setup dialog(state);
  dialog.Form_Load();
  desktop.dialogs.showModal(dialog);
}

void Form1::about1_Click() {
  UserForm2 about(desktop, *module1_, build, volumeSerial_);
  desktop.dialogs.showModal(about);
}

// A flag of 0 highlights Text1_4, any other value Text1_5; the other box is reset in the same
// call, so the two are not highlighted together.
void Form1::updatecolor(std::int16_t flg1) {
  constexpr std::uint32_t kHighlight = 0xFF8080;
  TextBox& highlighted = flg1 == 0 ? Text1_4 : Text1_5;
  TextBox& normal = flg1 == 0 ? Text1_5 : Text1_4;
  highlighted.backColor = kHighlight;
  normal.backColor = kWindowBackground;
}

void Form1::resetcolor() {
  Text1_5.backColor = kWindowBackground;
  Text1_4.backColor = kWindowBackground;
}

void Form1::onmute() {
  state.mutedflag = -1;
  // Read before the ramp, because afterwards the mixer no longer tells the user's level.
  const int level = module2_->getvol(0);
  state.mutedlevel = static_cast<float>(level);
  // The program going away while muted must not leave the user's volume at 0.
  setRestoreOnClose("mute", [this] { module2_->setvol(0, toInt16Nearest(state.mutedlevel)); });
  // The restore action is registered before this ramp, so an unload during it still gives the
  // level back. From a level of 40 the call is (0, 0, 40), and unmute makes the reverse call (0,
  // 40, 0).
  module2_->setvolramp(0, 0, level);
}

void Form1::unmute() {
  // Without a mute in effect the saved level may be an old one and must not be written.
  if (state.mutedflag == 0) return;
  module2_->setvolramp(0, toInt16Nearest(state.mutedlevel), 0);
  // The flag and the restore action go only after the ramp, so that an unload in the middle of it
  // still sets the full level.
  state.mutedflag = 0;
  clearRestoreOnClose("mute");
}

}  // namespace tavo
