#include "app/main_controller.h"

#include "app/crash_restore.h"
#include "app/remote_control.h"
#include "audio/ad_break_dim.h"
#include "audio/dim_cycle.h"
#include "audio/module2.h"
#include "audio/mute.h"
#include "settings/settings_file.h"
#include "settings/setup_dialog.h"
#include "window/module1.h"

namespace tavo {

MainController::MainController(Desktop& desktop, BuildInfo build)
    : form(desktop),
      build_(std::move(build)),
      module2_(std::make_unique<Module2>(desktop.mixer, form.module1())),
      mute_(std::make_unique<Mute>(form, *module2_)),
      settings_(std::make_unique<SettingsFile>(form)),
      adBreakDim_(std::make_unique<AdBreakDim>(form, *module2_)),
      dimCycle_(std::make_unique<DimCycle>(form, *module2_)),
      crashRestore_(std::make_unique<CrashRestore>(form, *module2_, desktop.system)),
      remote_(std::make_unique<RemoteControl>(*this)) {
  buildMenu();
  form.Command5a.onClick = [this] { Command5a_Click(); };
  form.Command2.onClick = [this] { adBreakDim_->Command2_Click(); };
  form.Check2.onClick = [this] { dimCycle_->Check2_Click(); };
  form.Timer2.onTick = [this] { dimCycle_->Timer2_Timer(); };
  form.Combo1.onPick = [this](int index) { dimCycle_->Combo1_Click(index); };
  form.Label2.onClick = [this] { dimCycle_->Label2_Click(); };
}

MainController::~MainController() = default;

void MainController::buildMenu() {
  Form1& f = form;
  f.menuCaption = "key";
  f.menu = {
      {"mute", "mute", "Ctrl+M", [] {}},
      {"stop1", "stop", "Ctrl+T", [&f] { f.Command1_Click(); }},
      {"tog1", "Toggle dim", "Ctrl+D", [&f] { f.Check2.setValue(f.Check2.value == 0 ? 1 : 0); }},
      {"Tog2", "Toggle play", "Ctrl+P", [&f] { f.Check3.setValue(f.Check3.value == 0 ? 1 : 0); }},
      // The "stop sound" action, also while its button is disabled.
      {"clearflash", "clear flashing", "Ctrl+L",
       [&f] {
         if (f.Command9[3].onClick) f.Command9[3].onClick();
       }},
      {"about1", "About", "", [this] { about1_Click(); }},
  };
}

void MainController::Form_Load() {
  settings_->read1();
  module2_->mixopen(0);
  // Speakers a crashed run left dimmed are put back before anything else touches the volume.
  crashRestore_->recover();
  form.state.declined = 0;
  form.state.mutedflag = 0;
}

void MainController::Form_Unload() {
  if (form.unloaded()) return;
  form.markUnloaded();
  form.runRestoresOnClose();
  module2_->mixclose();
  settings_->write1();
}

void MainController::Command5a_Click() {
  setup dialog(form.state);
  dialog.Form_Load();
  form.desktop.dialogs.showModal(dialog);
}

void MainController::about1_Click() {
  UserForm2 about(form.desktop, form.module1(), build_, volumeSerial_);
  form.desktop.dialogs.showModal(about);
}

}  // namespace tavo
